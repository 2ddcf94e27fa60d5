// Driving the platform without a window: what the window thread would do,
// done instead by orvanel-replay (which plays a script of input frame by
// frame) and by the tests, and sleeps that only count the time they stand for.
#pragma once

#include <cstdint>
#include <functional>

#include "input.h"

namespace platform::windowless {

// Closes the screen and forgets every image, the title, the input and the
// sleep setting and count, as at the start of the process. Earlier Image
// pointers dangle.
void resetPlatform();

// Runs feed under the screen lock with the mouse state and key queue, as the
// window thread does when it services events.
void feedInput(const std::function<void(MouseTracker&, KeyQueue&)>& feed);

// Makes the next mouse reads give (x, y) and buttons with the window active,
// or, with buttons below 0, the -1 of a pointer outside the window.
void setPointer(int x, int y, int buttons);

// With skip true, every sleep returns at once and only adds its milliseconds
// to skippedSleepMs; false sleeps for real again. A replay plays its frames
// as fast as it can, and the tests see how long the game would have slept.
void setSkipSleeps(bool skip);

// The milliseconds of every sleep skipped since the last resetPlatform.
std::int64_t skippedSleepMs();

} // namespace platform::windowless
