// The window on Wayland: SDL's own link, which learns that the
// compositor has gone from SDL's quit event. That event can come too late:
// with libdecor's decorations, the next read of a broken connection may loop
// inside libdecor for good. So the link also asks the connection itself,
// from any thread, whether it has failed.
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <memory>

#include "display_link.h"

namespace platform {

namespace {

// libwayland-client as SDL's Wayland driver loaded it, held open while a
// probe can ask it.
class WaylandConnection {
public:
    using GetError = int (*)(wl_display*);

    explicit WaylandConnection(wl_display* display) : display_(display)
    {
        library_ = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD);
        if (library_ != nullptr)
            getError_ = reinterpret_cast<GetError>(dlsym(library_, "wl_display_get_error"));
    }
    ~WaylandConnection()
    {
        if (library_ != nullptr)
            dlclose(library_);
    }
    WaylandConnection(const WaylandConnection&) = delete;
    WaylandConnection& operator=(const WaylandConnection&) = delete;

    bool usable() const { return getError_ != nullptr; }
    // The connection has met an error it cannot come back from (the
    // compositor ended, or closed the connection on us).
    bool failed() const { return getError_(display_) != 0; }

private:
    wl_display* display_;         // the connection SDL opened
    void* library_ = nullptr;     // libwayland-client, held while the probe lives
    GetError getError_ = nullptr; // wl_display_get_error
};

} // namespace

std::unique_ptr<DisplayLink> waylandLink(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND)
        return nullptr;
    auto connection = std::make_shared<WaylandConnection>(info.info.wl.display);
    if (!connection->usable())
        return nullptr;
    return sdlLink(window,
                   [connection]() -> std::string { return connection->failed() ? displayEndedReason : std::string(); });
}

} // namespace platform
