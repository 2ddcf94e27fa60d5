// Driving the platform without a window (windowless.h).
#include "windowless.h"

#include "platform.h"
#include "platform_state.h"

namespace platform::windowless {

void resetPlatform()
{
    PlatformState& f = platformState();
    // Every nesting level of the screen lock is released before the backend is stopped and the
    // hand-off lock is taken.
    while (f.lockDepth > 0)
        unlockScreen();
    if (f.backend && f.screenOpen)
        f.backend->stop();
    std::lock_guard guard(f.handoff);
    f.handoff.close();
    f.rowSources.clear();
    f.drawnOver.reset(0);
    f.screenOpen = false;
    f.title.clear();
    f.images.clear();
    f.skipSleeps = false;
    f.skippedSleepMs = 0;
}

void feedInput(const std::function<void(MouseTracker&, KeyQueue&)>& feed)
{
    PlatformState& f = platformState();
    std::lock_guard guard(f.handoff);
    feed(f.handoff.mouse(), f.handoff.keys());
}

void setPointer(int x, int y, int buttons)
{
    feedInput([=](MouseTracker& mouse, KeyQueue&) {
        // Focus is set in both branches, so a pointer outside the window still reads as an active
        // window with no position.
        mouse.focusChanged(true);
        if (buttons < 0) {
            mouse.pointerLeft();
            return;
        }
        mouse.pointerMoved(x, y);
        mouse.setButtons(buttons);
    });
}

void setSkipSleeps(bool skip)
{
    // Only the flag changes; skippedSleepMs keeps growing across toggles until resetPlatform
    // zeroes it.
    platformState().skipSleeps = skip;
}

std::int64_t skippedSleepMs()
{
    return platformState().skippedSleepMs;
}

} // namespace platform::windowless
