// The game's pause between frames, through the operating system, one file
// of its own for each (sleep_posix.cpp, sleep_windows.cpp): a plain
// suspension of the calling thread that input does not cut short and that
// lasts what it is asked, not a whole timer period more.
#pragma once

namespace platform::system {

// Suspends the calling thread for the milliseconds (none for 0 or less).
void sleepMilliseconds(int milliseconds);

} // namespace platform::system
