// Sleeping in the single-threaded web build, where the game runs on the
// page's own thread: the sleep hands that thread back to the browser, which
// meanwhile runs the page's events and the window's work, and the game goes
// on where it stopped (emscripten's Asyncify keeps its call stack). The
// browser's timer may wake it a little late, never early.
#include <emscripten.h>

#include "sleep.h"

namespace platform::system {

void sleepMilliseconds(int milliseconds)
{
    if (milliseconds > 0)
        emscripten_sleep(static_cast<unsigned int>(milliseconds));
}

} // namespace platform::system
