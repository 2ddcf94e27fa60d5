/*
 * Binds a handful of Xlib functions at run time from a libX11 that is already in the process, so
 * the window code can use them without linking libX11 itself. load resolves each symbol by name,
 * and every wrapper checks its own pointer and falls back to a neutral result (-1, 0, false or no
 * call) when that symbol was not found. The handle and all pointers move and clear as one unit, so
 * a moved-from or unloaded object behaves as if no library had been found.
 */
#include "x11_calls.h"

#include <dlfcn.h>

namespace platform {

bool XlibCalls::load()
{
    // Unloading first drops any earlier handle, so a second load never leaks a reference to the
    // library.
    unload();
    // RTLD_NOLOAD only returns a handle when libX11 is already mapped and never maps it, so a
    // process without X11 gets false; each handle it returns adds a reference that unload's
    // dlclose releases.
    library_ = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (library_ == nullptr)
        return false;
    // Any dlsym here may come back null; load still returns true and each wrapper copes with its
    // own missing symbol.
    connectionNumber_ = reinterpret_cast<ConnectionNumber>(dlsym(library_, "XConnectionNumber"));
    eventsQueued_ = reinterpret_cast<EventsQueued>(dlsym(library_, "XEventsQueued"));
    sync_ = reinterpret_cast<Sync>(dlsym(library_, "XSync"));
    getGeometry_ = reinterpret_cast<GetGeometry>(dlsym(library_, "XGetGeometry"));
    setErrorHandler_ = reinterpret_cast<SetErrorHandler>(dlsym(library_, "XSetErrorHandler"));
    setIoErrorHandler_ = reinterpret_cast<SetIoErrorHandler>(dlsym(library_, "XSetIOErrorHandler"));
    setIoErrorExitHandler_ = reinterpret_cast<SetIoErrorExitHandler>(dlsym(library_, "XSetIOErrorExitHandler"));
    return true;
}

XlibCalls& XlibCalls::operator=(XlibCalls&& other) noexcept
{
    if (this != &other) {
        unload();
        library_ = std::exchange(other.library_, nullptr);
        connectionNumber_ = std::exchange(other.connectionNumber_, nullptr);
        eventsQueued_ = std::exchange(other.eventsQueued_, nullptr);
        sync_ = std::exchange(other.sync_, nullptr);
        getGeometry_ = std::exchange(other.getGeometry_, nullptr);
        setErrorHandler_ = std::exchange(other.setErrorHandler_, nullptr);
        setIoErrorHandler_ = std::exchange(other.setIoErrorHandler_, nullptr);
        setIoErrorExitHandler_ = std::exchange(other.setIoErrorExitHandler_, nullptr);
    }
    return *this;
}

void XlibCalls::unload()
{
    if (library_ != nullptr)
        dlclose(library_);
    library_ = nullptr;
    connectionNumber_ = nullptr;
    eventsQueued_ = nullptr;
    sync_ = nullptr;
    getGeometry_ = nullptr;
    setErrorHandler_ = nullptr;
    setIoErrorHandler_ = nullptr;
    setIoErrorExitHandler_ = nullptr;
}

int XlibCalls::connection(Display* display) const
{
    return connectionNumber_ != nullptr ? connectionNumber_(display) : -1;
}

int XlibCalls::eventsPending(Display* display) const
{
    return eventsQueued_ != nullptr ? eventsQueued_(display, QueuedAfterReading) : 0;
}

void XlibCalls::sync(Display* display) const
{
    if (sync_ != nullptr)
        sync_(display, False);
}

bool XlibCalls::size(Display* display, ::Window window, unsigned& width, unsigned& height) const
{
    if (getGeometry_ == nullptr)
        return false;
    ::Window root = 0;
    int x = 0;
    int y = 0;
    unsigned border = 0;
    unsigned depth = 0;
    // Nonzero means the server answered; root, position, border and depth are read only to satisfy
    // the call.
    return getGeometry_(display, window, &root, &x, &y, &width, &height, &border, &depth) != 0;
}

namespace {

// Xlib calls this first when the connection breaks; its default prints a
// line of its own. The game says what happened in its own words.
int quietConnectionLoss(Display*)
{
    return 0;
}

} // namespace

bool XlibCalls::handleErrors(Display* display, ErrorHandler errors, ConnectionLostHandler connectionLost) const
{
    // The three setters are required together because the replaced I/O handler alone would not
    // stop Xlib from ending the process once it returns.
    if (setErrorHandler_ == nullptr || setIoErrorHandler_ == nullptr || setIoErrorExitHandler_ == nullptr)
        return false;
    setErrorHandler_(errors);
    setIoErrorHandler_(quietConnectionLoss);
    // The null is the user data Xlib hands back to connectionLost.
    setIoErrorExitHandler_(display, connectionLost, nullptr);
    return true;
}

} // namespace platform
