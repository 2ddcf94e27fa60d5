// The window on a web page (display_web.cpp) and the host that runs its work
// there share the page's one window: the link wakes it, the host starts the
// work and waits for its end. Each build holds one host, chosen by CMake:
//  - page_host_threads.cpp: the game is a thread of its own, which posts
//    the page's thread a call to wake the window;
//  - page_host_single.cpp: the game runs on the page's own thread (the
//    single-threaded build) and its sleep is where the window's work runs.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "display_link.h"

namespace platform {

// The page's one window: the work its passes run and whether it is over.
struct PageWindow {
    std::mutex mutex;                     // guards over
    std::condition_variable overChanged;  // signalled when over changes
    bool over = true;                     // the work ended or never started
    WindowWork work;                      // the window's steps; the page thread's while the work runs
    bool open = false;                    // the window is open (page thread)
    std::atomic<bool> passPending{false}; // a pass is posted or queued and has not begun
};
PageWindow& pageWindow();

// The work begins: not over, no pass pending.
void beginWork(WindowWork work);
// On the page's thread: opens the window, or ends the work when it cannot.
void openWindow();
// One pass, on the page's thread; the last one finishes the window and
// tells the page.
void runPass();
// From the page's thread: a pass once the running code returns to the
// browser.
void passSoon();

// From the game's thread: a pass on the page's thread for a frame, a title
// or the end; cheap and never waits. The host's.
void passForGame();

} // namespace platform
