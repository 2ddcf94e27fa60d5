// The seam between the platform and a window: what the platform asks of a
// window that shows its screen and feeds its input, from the game's thread.
#pragma once

#include <memory>
#include <string>

#include "screen_handoff.h"

namespace platform {

// A window that shows the screen and feeds its input, run by a thread of
// its own. The platform calls it from the game's thread.
class WindowBackend {
public:
    virtual ~WindowBackend() = default;
    // Opens the window for the screen (sized already) and starts its thread;
    // an empty string on success, else why no window could be opened. The
    // hand-off stays the window's to use until stop.
    virtual std::string start(ScreenHandoff& handoff) = 0;
    // The game released the screen lock with rows marked changed: the window
    // should show them now. Cheap, and never waits.
    virtual void screenReleased() = 0;
    // Shows the title and returns once the window has taken it.
    virtual void applyTitle(const std::string& title) = 0;
    // Stops the thread and closes the window.
    virtual void stop() = 0;
    // Why the display took the window away (it closed, or another program
    // destroyed the window); empty while the window is there. Any thread.
    virtual std::string lost() { return {}; }
};

// Installs the window backend openScreen will start; without one the
// platform runs windowless.
void installWindowBackend(std::unique_ptr<WindowBackend> backend);

} // namespace platform
