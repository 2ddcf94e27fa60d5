// What sends the shown frame to the display, as the window thread drives it:
// everything after the window lost or moved its contents, else only what
// differs from what the window shows. The display's link chooses it
// (DisplayLink::painter): through SDL's window surface (window_painter.h)
// everywhere but a page, whose canvas SDL would repaint whole every frame
// (page_painter.h).
#pragma once

#include <SDL_video.h>

#include <string>

#include "letterbox.h"
#include "shown_frame.h"

namespace platform {

class FramePainter {
public:
    virtual ~FramePainter() = default;

    // For a picture of width x height pixels.
    virtual void reset(int width, int height) = 0;

    // The window's size changed: pointer positions map by the new layout at
    // once, and everything is painted again at the next present.
    virtual void windowResized(int windowWidth, int windowHeight) = 0;
    // The window lost or moved its contents: paint and send everything.
    virtual void repaintAll() = 0;
    // The window's title changed: where the painter shows it (full screen's
    // bars), the new one shows at the next present.
    virtual void setTitle(const std::string& title) = 0;

    // Sends what the frame changed (or everything, when asked or when the
    // window's surface is new) and clears the frame's changes; true when it
    // sent anything.
    virtual bool present(SDL_Window* window, ShownFrame& frame) = 0;

    // Where the picture lands in the window.
    virtual const Rect& place() const = 0;
};

} // namespace platform
