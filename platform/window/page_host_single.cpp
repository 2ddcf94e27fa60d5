// The page's host in the single-threaded build, where the game runs on the
// page's own thread and its sleep hands that thread back to the browser
// (platform/system/sleep_browser.cpp): the window's work runs there, between
// the game's frames. A frame's wake asks for a pass once the game sleeps;
// where the game must wait for the window (its window opened, a title
// taken, the end), nothing else could run the work meanwhile, so the game
// runs it itself, at once.
#include <SDL.h>

#include "page_window.h"

namespace platform {

void passForGame()
{
    passSoon();
}

namespace {

class SingleThreadPageHost final : public WindowHost {
public:
    void start(WindowWork work) override
    {
        // The game's sleep is the only one that returns to the browser: SDL
        // would otherwise return there after every frame it sends, in the
        // middle of a pass, from where nothing winds back.
        SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
        beginWork(std::move(work));
        openWindow();
    }

    void join() override
    {
        PageWindow& page = pageWindow();
        while (!page.over && page.open)
            runPass();
    }

    void detach() override { join(); }

    void waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable&,
                   const std::function<bool()>& done) override
    {
        PageWindow& page = pageWindow();
        while (!done() && !page.over && page.open) {
            lock.unlock();
            runPass();
            lock.lock();
        }
    }
};

} // namespace

std::unique_ptr<WindowHost> windowHost()
{
    return std::make_unique<SingleThreadPageHost>();
}

} // namespace platform
