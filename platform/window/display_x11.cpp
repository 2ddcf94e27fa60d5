// The window on X11. SDL's own wake-up goes through the X server (a request
// for every frame), and SDL keeps its own idea of the buttons held, which a
// release made over another window leaves wrong. So the window thread sleeps
// in poll() on the X connection and on the game's doorbell (an eventfd)
// together, and takes the buttons from X's events themselves. While a
// button is held X gives the window the pointer by itself, release
// included, so SDL's own capture (two round trips a click) stays off.
//
// Xlib's own handling of a broken connection or of an error (the window
// destroyed by another program) prints and ends the process from the window
// thread while the game's thread runs on; the link takes both over and says
// the window is lost instead, for the game to end between frames.
#include <SDL_syswm.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <thread>

#include "display_link.h"
#include "display_x11.h"
#include "wake_signal.h"
#include "x11_calls.h"

namespace platform {

namespace {

// SDL reads the connection and keeps itself (the screen saver held off)
// when pumped; with the connection quiet it is pumped only this often.
constexpr auto upkeepPeriod = std::chrono::seconds(1);
// How long a poll that failed is followed by a pause rather than a spin.
constexpr auto pollFailurePause = std::chrono::milliseconds(10);

// What Xlib's handlers, which know no link, tell the link; a process has one
// window.
std::atomic<::Window> watchedWindow{0};    // the game's window
std::atomic<bool> windowDestroyed{false};  // a request met the window gone
std::atomic<bool> connectionBroken{false}; // the connection to the server broke

int noteError(Display*, XErrorEvent* error)
{
    // Other failed requests (SDL's own probing among them) cost nothing.
    const bool gone = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (gone && error->resourceid == watchedWindow.load())
        windowDestroyed = true;
    return 0;
}

void noteBrokenConnection(Display*, void*)
{
    connectionBroken = true;
}

class X11Link final : public DisplayLink {
public:
    X11Link(XlibCalls xlib, Display* display, ::Window window, int connection)
        : xlib_(std::move(xlib)), display_(display), window_(window), connection_(connection)
    {
        SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
        watchedWindow = window_;
        windowDestroyed = false;
        connectionBroken = false;
        handlesErrors_ = xlib_.handleErrors(display_, noteError, noteBrokenConnection);
    }

    // Plain memory shared with the X server, rather than a texture drawn by
    // OpenGL on the CPU.
    void chooseSurface() override { SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"); }

    bool ready() const { return doorbell_.fd() >= 0 && handlesErrors_; }

    void wake() override { doorbell_.ring(); }

    bool wait(std::optional<WindowClock::time_point> deadline) override
    {
        // 1. Events that talking to the display since the last read took
        //    off the connection are no longer on it: go round at once for
        //    them. Once Xlib holds none, the connection alone tells.
        if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT))
            return true;
        if (sent_) {
            if (xlib_.eventsPending(display_) > 0)
                return true;
            sent_ = false;
        }
        // 2. Sleep until input, the doorbell, SDL's upkeep or the deadline.
        WindowClock::time_point until = lastRead_ + upkeepPeriod;
        if (deadline)
            until = std::min(until, *deadline);
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - WindowClock::now()).count();
        pollfd waitFor[2] = {{connection_, POLLIN, 0}, {doorbell_.fd(), POLLIN, 0}};
        const int ready = left > 0 ? poll(waitFor, 2, static_cast<int>(std::min<decltype(left)>(left, 1 << 30))) : 0;
        if (ready < 0 && errno != EINTR) {
            std::this_thread::sleep_for(pollFailurePause);
            return true;
        }
        if ((waitFor[1].revents & POLLIN) != 0)
            doorbell_.clear();
        // 3. Something to read on the connection, or SDL's upkeep due. The
        //    doorbell alone brings a frame or a title: those need no read.
        if ((waitFor[0].revents & (POLLIN | POLLERR | POLLHUP | POLLNVAL)) != 0)
            return true;
        return WindowClock::now() - lastRead_ >= upkeepPeriod;
    }

    void displayRead() override
    {
        lastRead_ = WindowClock::now();
        sent_ = false;
    }

    void sentToDisplay() override { sent_ = true; }

    bool take(const SDL_Event& event, std::optional<DisplayButton>& button) override
    {
        if (event.type != SDL_SYSWMEVENT)
            return false;
        const SDL_SysWMmsg* message = event.syswm.msg;
        if (message == nullptr || message->subsystem != SDL_SYSWM_X11)
            return true;
        const XEvent& x = message->msg.x11.event;
        if (x.type == DestroyNotify && x.xdestroywindow.window == window_)
            windowDestroyed = true;
        if ((x.type != ButtonPress && x.type != ButtonRelease) || x.xbutton.window != window_)
            return true;
        if (const int bit = buttonBitOfX11(x.xbutton.button); bit != 0)
            button = DisplayButton{x.xbutton.x, x.xbutton.y, bit, x.type == ButtonPress};
        return true;
    }

    bool sdlButtons() const override { return false; }

    // SDL only flushes; the round trip makes the title the server's.
    void titleGiven() override
    {
        xlib_.sync(display_);
        sent_ = true;
    }

    std::optional<SDL_Point> displaySize() override
    {
        unsigned width = 0;
        unsigned height = 0;
        if (!xlib_.size(display_, window_, width, height))
            return std::nullopt;
        return SDL_Point{static_cast<int>(width), static_cast<int>(height)};
    }

    std::string lost() const override
    {
        if (connectionBroken)
            return "the display closed: the connection to the X server broke";
        if (windowDestroyed)
            return "the display closed: another program destroyed the window";
        return {};
    }

private:
    XlibCalls xlib_;                                        // what SDL does not offer of the connection
    Display* display_;                                      // the X11 connection SDL opened
    ::Window window_;                                       // the window on it
    int connection_;                                        // the connection's descriptor, to wait on
    WakeSignal doorbell_;                                   // rung by the game's thread
    WindowClock::time_point lastRead_ = WindowClock::now(); // when SDL last read the connection
    bool sent_ = false;                                     // talking to the server since then may have read events
    bool handlesErrors_ = false;                            // Xlib's errors come to the link, not its exits
};

} // namespace

int buttonBitOfX11(unsigned button)
{
    switch (button) {
    case 1: return 1;
    case 2: return 4;
    case 3: return 2;
    case 8: return 8;
    case 9: return 16;
    default: return 0;
    }
}

std::unique_ptr<DisplayLink> x11Link(SDL_Window* window)
{
    // Borrow Xlib from the libX11 SDL loaded; without a connection to wait
    // on or a doorbell, another link serves.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    XlibCalls xlib;
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11 && xlib.load()) {
        const int connection = xlib.connection(info.info.x11.display);
        if (connection >= 0) {
            auto link =
                std::make_unique<X11Link>(std::move(xlib), info.info.x11.display, info.info.x11.window, connection);
            if (link->ready())
                return link;
        }
    }
    return nullptr;
}

} // namespace platform
