// The page's host where the game is a thread of its own (emscripten's
// PROXY_TO_PTHREAD): the game wakes the window by posting the page's thread
// a call, one at a time, and waits for the window's end on a condition
// variable.
#include <emscripten.h>
#include <emscripten/threading.h>

#include "page_window.h"

namespace platform {

void passForGame()
{
    if (emscripten_is_main_runtime_thread()) {
        passSoon();
        return;
    }
    if (!pageWindow().passPending.exchange(true))
        emscripten_async_run_in_main_runtime_thread(EM_FUNC_SIG_V, runPass);
}

} // namespace platform

// The window opens in a microtask after the game's posted call.
extern "C" EMSCRIPTEN_KEEPALIVE void orvanelWindowOpen()
{
    platform::openWindow();
}

namespace platform {

namespace {

// The call the game's thread posts to open the window runs while the
// runtime still counts that thread as the caller, and SDL's page handlers
// registered then would run on it: the window opens just after, on the
// page's own account.
void openOnPage()
{
    EM_ASM({ queueMicrotask(function() { Module['_orvanelWindowOpen'](); }); });
}

class PageHost final : public WindowHost {
public:
    void start(WindowWork work) override
    {
        beginWork(std::move(work));
        emscripten_async_run_in_main_runtime_thread(EM_FUNC_SIG_V, openOnPage);
    }

    void join() override
    {
        PageWindow& page = pageWindow();
        std::unique_lock lock(page.mutex);
        page.overChanged.wait(lock, [&] { return page.over; });
    }

    // The page's thread is never stuck in a display's library.
    void detach() override { join(); }
};

} // namespace

std::unique_ptr<WindowHost> windowHost()
{
    return std::make_unique<PageHost>();
}

} // namespace platform
