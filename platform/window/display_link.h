// What differs between the display systems the window is shown on, behind
// one seam, each in a file of its own:
//  - display_x11.cpp: the window thread sleeps on the X connection and the
//    game's doorbell together, and buttons come from X's own events;
//  - display_win32.cpp: the frame gets its maximise button, which switches
//    to full screen;
//  - display_sdl.cpp: any display, through SDL alone: the thread sleeps in
//    SDL_WaitEventTimeout and the game wakes it with an event it pushes.
// A build holds the links of the display systems CMake chose for it
// (cmake/OrvanelSystem.cmake) and SDL's; linkFor, in display_link.cpp, tries
// them in turn for the window SDL opened, SDL's last.
#pragma once

#include <SDL.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

using WindowClock = std::chrono::steady_clock;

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
};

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
