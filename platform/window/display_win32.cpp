// The window on Windows: SDL's own waiting and waking serve (a wake is a
// message posted to the window, no round trip to anything), and so do its
// buttons. What the link adds is the frame players know there: a maximise
// button on a window that cannot be resized, which switches to full screen.
// Alt+F4 is a key like others and closes nothing; a button held keeps the
// pointer (SDL's capture), so its release is seen outside the window.
#include <SDL_syswm.h>

#include "display_link.h"

namespace platform {

namespace {

class Win32Link final : public DisplayLink {
public:
    Win32Link(std::unique_ptr<DisplayLink> sdl, HWND window) : sdl_(std::move(sdl)), window_(window)
    {
        SDL_SetHint(SDL_HINT_WINDOWS_NO_CLOSE_ON_ALT_F4, "1");
        SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "1");
        frameRebuilt();
    }

    // A bitmap GDI copies to the window, rather than a texture a 3D
    // renderer draws.
    void chooseSurface() override { SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"); }

    void wake() override { sdl_->wake(); }
    bool wait(std::optional<WindowClock::time_point> deadline) override { return sdl_->wait(deadline); }
    bool take(const SDL_Event& event, std::optional<DisplayButton>& button) override
    {
        return sdl_->take(event, button);
    }
    bool sdlButtons() const override { return sdl_->sdlButtons(); }

    // SDL gives a window that cannot be resized no maximise button, and
    // builds the frame anew (without it) at every switch of full screen. A
    // full-screen window has no frame to add it to.
    void frameRebuilt() override
    {
        const LONG_PTR style = GetWindowLongPtrW(window_, GWL_STYLE);
        if ((style & WS_CAPTION) != WS_CAPTION || (style & WS_MAXIMIZEBOX) != 0)
            return;
        SetWindowLongPtrW(window_, GWL_STYLE, style | WS_MAXIMIZEBOX);
        SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    }

    bool maximiseMeansFullScreen() const override { return true; }

private:
    std::unique_ptr<DisplayLink> sdl_; // the waiting, waking and buttons
    HWND window_;                      // the window, to change its frame
};

} // namespace

std::unique_ptr<DisplayLink> win32Link(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_WINDOWS)
        return std::make_unique<Win32Link>(sdlLink(window), info.info.win.window);
    return nullptr;
}

} // namespace platform
