// The window on a web page. SDL and the canvas live on the page's own
// thread, so the window thread's work runs there, one pass at a time, and
// its sleep is the browser's event loop: the page's input wakes it (SDL
// queues the event from the page's handler, and a pass follows as soon as
// that handler returns), and the game wakes it through the page's host
// (page_window.h): by posting the page a call from a thread of its own, or
// in the single-threaded build when it next sleeps. Nothing runs while
// neither comes, so an idle page sends nothing to the canvas. The page
// (index.html) switches full screen itself and learns of the window's end
// through Module.onWindowClosed.
#include <emscripten.h>

#include "display_link.h"
#include "page_painter.h"
#include "page_window.h"

namespace platform {

PageWindow& pageWindow()
{
    static PageWindow window;
    return window;
}

namespace {

void endWork()
{
    PageWindow& page = pageWindow();
    {
        std::lock_guard guard(page.mutex);
        page.over = true;
    }
    page.overChanged.notify_all();
}

} // namespace

void beginWork(WindowWork work)
{
    PageWindow& page = pageWindow();
    {
        std::lock_guard guard(page.mutex);
        page.over = false;
    }
    page.work = std::move(work);
    page.passPending = false;
}

void runPass()
{
    PageWindow& page = pageWindow();
    page.passPending = false;
    if (!page.open || page.work.pass(true))
        return;
    page.open = false;
    page.work.finish();
    endWork();
    MAIN_THREAD_EM_ASM({
        if (Module['onWindowClosed'])
            Module['onWindowClosed']();
    });
}

void openWindow()
{
    PageWindow& page = pageWindow();
    page.open = page.work.open();
    if (!page.open)
        endWork();
}

} // namespace platform

// The page thread's own way back in, as a microtask: after the handler that
// queued an event (before the browser takes the next one), or after the
// code that woke the window returns to the browser.
extern "C" EMSCRIPTEN_KEEPALIVE void orvanelWindowPass()
{
    platform::runPass();
}

namespace platform {

void passSoon()
{
    if (pageWindow().passPending.exchange(true))
        return;
    EM_ASM({ queueMicrotask(function() { Module['_orvanelWindowPass'](); }); });
}

namespace {

int inputCame(void*, SDL_Event*)
{
    passSoon();
    return 0;
}

class WebLink final : public DisplayLink {
public:
    WebLink()
    {
        // Nothing here waits for events: SDL's end-of-poll markers would
        // only sit in the queue.
        SDL_EventState(SDL_POLLSENTINEL, SDL_IGNORE);
        SDL_AddEventWatch(inputCame, nullptr);
    }
    WebLink(const WebLink&) = delete;
    WebLink& operator=(const WebLink&) = delete;
    ~WebLink() override { SDL_DelEventWatch(inputCame, nullptr); }

    void wake() override { passForGame(); }

    // The page host never sleeps in the link: the browser's event loop is
    // the sleep.
    bool wait(std::optional<WindowClock::time_point>) override { return true; }

    bool take(const SDL_Event&, std::optional<DisplayButton>&) override { return false; }

    bool sdlButtons() const override { return true; }

    std::unique_ptr<FramePainter> painter() override { return pagePainter(); }

    bool switchFullScreen() override
    {
        EM_ASM({
            if (Module['toggleFullScreen'])
                Module['toggleFullScreen']();
        });
        return true;
    }
};

} // namespace

std::unique_ptr<DisplayLink> webLink(SDL_Window*)
{
    return std::make_unique<WebLink>();
}

} // namespace platform
