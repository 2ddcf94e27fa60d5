// Sleeping on Windows. Sleep() and every wait end on the system timer's
// tick, 15.6 ms by default, so an 18 ms sleep would last 31 ms. A
// high-resolution waitable timer (Windows 10 1803 on) ends on time whatever
// the tick and whatever the window's state; where there is none, the tick is
// set to 1 ms for the rest of the process and Sleep() is used.
#include <windows.h>

#include <mmsystem.h>

#include "sleep.h"

namespace platform::system {

namespace {

// Not in every SDK's headers yet: CreateWaitableTimerExW's flag for a timer
// that does not wait for the system tick.
constexpr DWORD highResolutionTimer = 0x00000002;

// The calling thread's timer; each thread that sleeps gets its own. Null
// where the system has no high-resolution timers.
HANDLE threadTimer()
{
    struct Timer {
        HANDLE handle = CreateWaitableTimerExW(nullptr, nullptr, highResolutionTimer, TIMER_ALL_ACCESS);
        ~Timer()
        {
            if (handle != nullptr)
                CloseHandle(handle);
        }
    };
    thread_local const Timer timer;
    return timer.handle;
}

// Sets the system tick to 1 ms once, held until the process ends.
void holdFineTick()
{
    static const bool held = timeBeginPeriod(1) == TIMERR_NOERROR;
    (void)held;
}

} // namespace

void sleepMilliseconds(int milliseconds)
{
    if (milliseconds <= 0)
        return;
    if (const HANDLE timer = threadTimer()) {
        // Relative, in 100 ns units.
        LARGE_INTEGER due{};
        due.QuadPart = -static_cast<LONGLONG>(milliseconds) * 10000;
        if (SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE) &&
            WaitForSingleObject(timer, INFINITE) == WAIT_OBJECT_0)
            return;
    }
    holdFineTick();
    Sleep(static_cast<DWORD>(milliseconds));
}

} // namespace platform::system
