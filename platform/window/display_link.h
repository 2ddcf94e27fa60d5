// What differs between the display systems the window is shown on, behind
// one seam, each in a file of its own:
//  - display_x11.cpp: the window thread sleeps on the X connection and the
//    game's doorbell together, and buttons come from X's own events;
//  - display_win32.cpp: the frame gets its maximise button, which switches
//    to full screen;
//  - display_sdl.cpp: any display, through SDL alone: the thread sleeps in
//    SDL_WaitEventTimeout and the game wakes it with an event it pushes;
//  - display_web.cpp: a web page: the window thread's work runs on the
//    page's own thread, where SDL and the canvas live, and its sleep is the
//    browser's event loop; input wakes it as the page's events, the game by
//    posting it a call. The page switches full screen itself, and the link
//    paints the canvas itself (page_painter.h).
// Where the window thread's work runs is the WindowHost's: a thread of its
// own (window_thread.cpp) or, on the web, the page's own (page_window.h),
// which in the single-threaded build is the game's too.
// A build holds the links of the display systems CMake chose for it
// (cmake/OrvanelSystem.cmake) and SDL's; linkFor, in display_link.cpp, tries
// them in turn for the window SDL opened, SDL's last.
#pragma once

#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

using WindowClock = std::chrono::steady_clock;

class FramePainter;

// A mouse button going down or up, as the display reported it.
struct DisplayButton {
    int x = 0; // the pointer in window coordinates
    int y = 0;
    int bit = 0; // the game's bit for the button (1 left, 2 right, 4 middle, 8 and 16 the side buttons)
    bool down = false;
};

class DisplayLink {
public:
    virtual ~DisplayLink() = default;

    // Before SDL makes the window's surface: tells SDL how to make it
    // (shared memory, a GDI bitmap, or by default SDL's renderer).
    virtual void chooseSurface() {}
    // What sends the window's frames to the display: by default through
    // SDL's window surface, just the bands that changed (window_painter.h).
    virtual std::unique_ptr<FramePainter> painter();

    // From the game's thread: wakes the window thread now, for a frame to
    // show, a title or the end. Cheap and never waits; a wake that comes
    // before the window thread sleeps is kept until it has woken.
    virtual void wake() = 0;

    // The rest from the window thread only.

    // Sleeps until input comes, wake() is called or the deadline passes
    // (with none, until one of the first two). True when SDL must read the
    // display before the window is serviced.
    virtual bool wait(std::optional<WindowClock::time_point> deadline) = 0;
    // SDL read the display (SDL_PumpEvents).
    virtual void displayRead() {}
    // The window thread sent the display pixels or a title: what the display
    // answered meanwhile may hold input that no wait would see.
    virtual void sentToDisplay() {}
    // True when the event is the link's own (its wake, a display's raw
    // event); a raw button comes out in `button`.
    virtual bool take(const SDL_Event& event, std::optional<DisplayButton>& button) = 0;
    // Whether SDL's button events are the buttons; otherwise take() gives them.
    virtual bool sdlButtons() const = 0;
    // Returns once the display shows the title SDL was just given.
    virtual void titleGiven() {}
    // The window's size as the display has it, where SDL only assumes it
    // (an X window manager may not have honoured a switch to full screen);
    // nothing when SDL's own report is the truth.
    virtual std::optional<SDL_Point> displaySize() { return std::nullopt; }
    // SDL built the window's frame anew (a switch of full screen): what the
    // link adds to it goes back on.
    virtual void frameRebuilt() {}
    // Why the display took the window away (the connection broke, another
    // program destroyed the window); empty while it is there. Any thread.
    virtual std::string lost() const { return {}; }
    // Whether maximising the window is the request to switch to full screen
    // (the frame has a maximise button that can ask for it).
    virtual bool maximiseMeansFullScreen() const { return false; }
    // Switches full screen in or out where the display does it itself
    // rather than SDL (a page); false where SDL is to do it.
    virtual bool switchFullScreen() { return false; }
};

// The window thread's life in steps, each run where SDL lives.
struct WindowWork {
    std::function<bool()> open;     // opens the window; false when it could not (and closed what it opened)
    std::function<bool(bool)> pass; // services the window once, reading the display first when told; false at its end
    std::function<bool()> sleep;    // between passes: the link's wait; true when the next pass must read the display
    std::function<void()> finish;   // after the last pass: closes the window
};

// Where the window thread's work runs: one kind a build, chosen by CMake
// (cmake/OrvanelSystem.cmake). From the game's thread.
class WindowHost {
public:
    virtual ~WindowHost() = default;
    // Runs open, then pass until it returns false, then finish; returns at
    // once.
    virtual void start(WindowWork work) = 0;
    // Returns once the work is over (open failed, or finish returned).
    virtual void join() = 0;
    // Leaves work stuck in the display's library to itself.
    virtual void detach() = 0;
    // Returns, holding lock, once done() holds (or the work is over): waits
    // on changed for the work's thread, or, where the work shares the
    // caller's thread, runs its passes itself until then.
    virtual void waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                           const std::function<bool()>& done)
    {
        changed.wait(lock, done);
    }
};
std::unique_ptr<WindowHost> windowHost();

// The link for a window SDL has opened: the first of this build's display
// systems' links that serves it, else SDL's alone.
std::unique_ptr<DisplayLink> linkFor(SDL_Window* window);

// A display system's link for the window, or nothing when the window is not
// on that system or the link cannot serve it. Each is defined in its own
// file, compiled only into the builds that hold it.
using LinkMaker = std::unique_ptr<DisplayLink> (*)(SDL_Window* window);
std::unique_ptr<DisplayLink> x11Link(SDL_Window* window);
std::unique_ptr<DisplayLink> waylandLink(SDL_Window* window);
std::unique_ptr<DisplayLink> win32Link(SDL_Window* window);
std::unique_ptr<DisplayLink> webLink(SDL_Window* window);

// Why the window is lost, asked of the display's connection by any thread:
// empty while it is there. SDL says so only from the window thread, which a
// display library may keep from ever coming back once the display is gone.
using LossProbe = std::function<std::string()>;

// What the window is lost to when the display system ended the connection.
inline constexpr const char* displayEndedReason = "the display closed: the display system ended the connection";

// SDL's alone, for any display; lossProbe, where the display has one, tells
// that it has gone.
std::unique_ptr<DisplayLink> sdlLink(SDL_Window* window, LossProbe lossProbe = {});

} // namespace platform
