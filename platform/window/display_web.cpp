// The window on a web page. SDL and the canvas live on the page's own
// thread, so the window thread's work runs there, one pass at a time, and
// its sleep is the browser's event loop: the page's input wakes it (SDL
// queues the event from the page's handler, and a pass follows as soon as
// that handler returns), and the game wakes it by posting the page a call.
// Nothing runs while neither comes, so an idle page sends nothing to the
// canvas. The page (index.html) switches full screen itself and learns of
// the window's end through Module.onWindowClosed.
#include <emscripten.h>
#include <emscripten/threading.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "display_link.h"
#include "page_painter.h"

namespace platform {

namespace {

// The page's one window: the work its passes run and whether it is over.
struct PageWindow {
    std::mutex mutex;                     // guards over
    std::condition_variable overChanged;  // signalled when over changes
    bool over = true;                     // the work ended or never started
    WindowWork work;                      // the window's steps; the page thread's while the work runs
    bool open = false;                    // the window is open (page thread)
    std::atomic<bool> passPending{false}; // a pass is posted or queued and has not begun
};

PageWindow& pageWindow()
{
    static PageWindow window;
    return window;
}

void endWork()
{
    PageWindow& page = pageWindow();
    {
        std::lock_guard guard(page.mutex);
        page.over = true;
    }
    page.overChanged.notify_all();
}

// One pass, on the page's thread; the last one finishes the window and
// tells the page.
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

// The call the game's thread posts to open the window runs while the
// runtime still counts that thread as the caller, and SDL's page handlers
// registered then would run on it: the window opens just after, on the
// page's own account.
void openOnPage()
{
    EM_ASM({ queueMicrotask(function() { Module['_orvanelWindowOpen'](); }); });
}

} // namespace

} // namespace platform

// The page thread's own ways back in, as microtasks: after the handler that
// queued an event (before the browser takes the next one), and after the
// game's call to open the window.
extern "C" EMSCRIPTEN_KEEPALIVE void orvanelWindowPass()
{
    platform::runPass();
}

extern "C" EMSCRIPTEN_KEEPALIVE void orvanelWindowOpen()
{
    platform::openWindow();
}

namespace platform {

namespace {

// From the page's thread: a pass once the running handler returns.
void passSoon()
{
    if (pageWindow().passPending.exchange(true))
        return;
    EM_ASM({ queueMicrotask(function() { Module['_orvanelWindowPass'](); }); });
}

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

    void wake() override
    {
        if (emscripten_is_main_runtime_thread()) {
            passSoon();
            return;
        }
        if (!pageWindow().passPending.exchange(true))
            emscripten_async_run_in_main_runtime_thread(EM_FUNC_SIG_V, runPass);
    }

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

class PageHost final : public WindowHost {
public:
    void start(WindowWork work) override
    {
        PageWindow& page = pageWindow();
        {
            std::lock_guard guard(page.mutex);
            page.over = false;
        }
        page.work = std::move(work);
        page.passPending = false;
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

std::unique_ptr<DisplayLink> webLink(SDL_Window*)
{
    return std::make_unique<WebLink>();
}

std::unique_ptr<WindowHost> windowHost()
{
    return std::make_unique<PageHost>();
}

} // namespace platform
