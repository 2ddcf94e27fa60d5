// Sleeping on POSIX: the kernel's timers are fine-grained already, and the
// sleep resumes by itself after a signal.
#include <chrono>
#include <thread>

#include "sleep.h"

namespace platform::system {

void sleepMilliseconds(int milliseconds)
{
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace platform::system
