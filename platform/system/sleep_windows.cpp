// Sleeping on Windows. Sleep() ends on the system timer's tick, 15.6 ms by
// default, so an 18 ms sleep would last 31 ms. The tick is set to 1 ms at
// the first sleep and held for the rest of the process: Sleep(18) then lasts
// 18 ms. (A high-resolution waitable timer would not need the tick, but
// costs three calls where Sleep costs one, and under Wine each of those
// wakes the thread.)
#include <windows.h>

#include <mmsystem.h>

#include "sleep.h"

namespace platform::system {

void sleepMilliseconds(int milliseconds)
{
    if (milliseconds <= 0)
        return;
    // Set once; Windows takes it back when the process ends.
    static const bool fineTick = timeBeginPeriod(1) == TIMERR_NOERROR;
    (void)fineTick;
    Sleep(static_cast<DWORD>(milliseconds));
}

} // namespace platform::system
