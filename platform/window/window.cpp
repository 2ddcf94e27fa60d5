// The platform's window: an SDL2 window run by its window thread, which
// shows the screen handed over to it and turns the window's events into the mouse state
// and the key queue. Every SDL call in the process happens on that thread:
// a thread of its own, or on the web the page's own (WindowHost,
// display_link.h).
//
// The thread sleeps until input comes or the game rings (a frame to show, a
// title, the end), services at once and sends the display only the pixels
// that differ from what the window shows. How it sleeps and is woken, where
// the buttons come from and what the window's frame needs beyond SDL's
// differ between display systems: display_link.h.
#include "window.h"

#include <SDL.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "display_link.h"
#include "frame_painter.h"
#include "key_codes.h"
#include "letterbox.h"
#include "shown_frame.h"
#include "title_text.h"
#include "window_backend.h"
#include "window_input.h"

namespace platform {

namespace {

using Clock = WindowClock;

// How long a window manager gets to make the window fill the screen before
// the switch counts as failed and the window returns.
constexpr auto fullScreenGrace = std::chrono::milliseconds(1000);
// How long the window thread gets to come back once its display is known to
// be lost; one that does not is stuck in the display's library and is left.
constexpr auto lostDisplayGrace = std::chrono::milliseconds(500);

// SDL's word on what just failed, or what the caller says when SDL gives
// none: a failure must never read as an empty string, which means success.
std::string sdlFailure(const char* what)
{
    const char* error = SDL_GetError();
    return error != nullptr && *error != '\0' ? std::string(error) : std::string(what);
}

class SdlWindow final : public WindowBackend {
public:
    SdlWindow() = default;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;
    ~SdlWindow() override { stop(); }

    std::string start(ScreenHandoff& handoff) override;
    void screenReleased() override { link_->wake(); }
    void applyTitle(const std::string& title) override;
    void stop() override;
    std::string lost() override;

private:
    enum class Phase { idle, opening, open, lost, ended };

    // The window thread's steps (WindowWork).
    bool opened();
    bool pass(bool readDisplay);
    void finish();
    std::string openWindow();
    void closeWindow();
    std::string displayGone() const;
    bool windowThreadComesBack();
    void waitForStopAfterLoss(const std::string& why);
    void service(bool readDisplay);
    void serviceEvent(const SDL_Event& event, MouseTracker& mouse, KeyQueue& keys);
    void serviceWindowEvent(const SDL_WindowEvent& event, MouseTracker& mouse, KeyQueue& keys);
    void serviceButton(const DisplayButton& button, MouseTracker& mouse) const;
    void pointerAt(int x, int y, MouseTracker& mouse) const;
    bool takeRequests();
    void toggleFullScreen();
    void leaveFullScreen();
    void checkFullScreen();

    // --- shared with the game's thread, guarded by controlMutex_ ---
    std::mutex controlMutex_;                // guards the fields below
    std::condition_variable controlChanged_; // signalled whenever one of them changes
    Phase phase_ = Phase::idle;              // where the window thread is in its life
    std::string failure_;                    // why the window could not be opened
    std::string lostReason_;                 // why the display took the window away, once it has
    bool stopRequested_ = false;             // the game's thread wants the window gone
    std::string requestedTitle_;             // the newest title asked for
    std::uint64_t titlesRequested_ = 0;      // titles asked for so far
    std::uint64_t titlesApplied_ = 0;        // of those, how many the window has taken

    // --- the game's thread only ---
    std::unique_ptr<WindowHost> host_; // runs the window thread's steps, from start to stop

    // --- set by the window thread before the window counts as open, then
    // used by both: the game's thread only wakes it ---
    std::unique_ptr<DisplayLink> link_; // what differs on the display the window is on

    // --- the window thread only (set before it starts) ---
    ScreenHandoff* handoff_ = nullptr; // the screen, its marks and the input, under its lock
    int width_ = 0;                    // the screen's size in pixels
    int height_ = 0;
    ShownFrame shown_;                                    // what the window shows, and what changed since it was sent
    SDL_Window* window_ = nullptr;                        // the window, while open
    SDL_Cursor* arrow_ = nullptr;                         // the ordinary arrow pointer
    std::unique_ptr<FramePainter> painter_;               // sends the shown frame's changes to the window, while open
    bool toggleRequested_ = false;                        // Alt+Enter was pressed
    bool displayEnded_ = false;                           // SDL reported the display's end (SDL_QUIT)
    std::optional<Clock::time_point> fullScreenDeadline_; // a switch to full screen awaits confirmation until then
    KeyTranslator keys_;                                  // the keyboard events as key queue entries
};

std::string SdlWindow::start(ScreenHandoff& handoff)
{
    stop();
    handoff_ = &handoff;
    width_ = handoff.width();
    height_ = handoff.height();
    shown_.reset(width_, height_);
    {
        std::lock_guard guard(controlMutex_);
        phase_ = Phase::opening;
        failure_.clear();
        lostReason_.clear();
        stopRequested_ = false;
        titlesRequested_ = titlesApplied_ = 0;
    }
    host_ = windowHost();
    host_->start({[this] { return opened(); }, [this](bool readDisplay) { return pass(readDisplay); },
                  [this] { return link_->wait(fullScreenDeadline_); }, [this] { finish(); }});
    std::unique_lock lock(controlMutex_);
    host_->waitUntil(lock, controlChanged_, [this] { return phase_ != Phase::opening; });
    if (phase_ == Phase::open)
        return {};
    std::string reason = failure_.empty() ? std::string("the window thread ended") : failure_;
    lock.unlock();
    host_->join();
    host_.reset();
    return reason;
}

void SdlWindow::applyTitle(const std::string& title)
{
    std::unique_lock lock(controlMutex_);
    if (phase_ != Phase::open)
        return;
    requestedTitle_ = title;
    const std::uint64_t ticket = ++titlesRequested_;
    link_->wake();
    host_->waitUntil(lock, controlChanged_, [&] { return titlesApplied_ >= ticket || phase_ != Phase::open; });
}

void SdlWindow::stop()
{
    if (!host_)
        return;
    {
        std::lock_guard guard(controlMutex_);
        stopRequested_ = true;
    }
    controlChanged_.notify_all();
    if (link_)
        link_->wake();
    if (!windowThreadComesBack()) {
        // Joining would hang the game: the thread keeps the link it is in.
        host_->detach();
        host_.reset();
        static_cast<void>(link_.release());
        return;
    }
    host_->join();
    host_.reset();
    link_.reset();
}

bool SdlWindow::windowThreadComesBack()
{
    if (!link_ || link_->lost().empty())
        return true;
    std::unique_lock lock(controlMutex_);
    return controlChanged_.wait_for(lock, lostDisplayGrace,
                                    [this] { return phase_ == Phase::lost || phase_ == Phase::ended; });
}

std::string SdlWindow::lost()
{
    {
        std::lock_guard guard(controlMutex_);
        if (!lostReason_.empty() || phase_ != Phase::open)
            return lostReason_;
    }
    // The window thread may be stuck where it met the loss: ask the display.
    return link_->lost();
}

bool SdlWindow::opened()
{
    const std::string failure = openWindow();
    {
        std::lock_guard guard(controlMutex_);
        phase_ = failure.empty() ? Phase::open : Phase::ended;
        failure_ = failure;
    }
    controlChanged_.notify_all();
    return failure.empty();
}

bool SdlWindow::pass(bool readDisplay)
{
    // 1. Input into the mouse state and key queue, and the new frame
    //    compared with what the window shows, under the screen lock.
    service(readDisplay);
    if (!displayGone().empty())
        return false;
    // 2. A switch of full screen asked for, or one still settling.
    if (toggleRequested_) {
        toggleRequested_ = false;
        toggleFullScreen();
    }
    checkFullScreen();
    // 3. What changed, to the display, outside the lock.
    if (painter_->present(window_, shown_))
        link_->sentToDisplay();
    // 4. A title to show, or the end.
    return takeRequests();
}

void SdlWindow::finish()
{
    // A display that went away, even while the game was ending, is not
    // closed: see waitForStopAfterLoss.
    if (std::string why = displayGone(); !why.empty()) {
        waitForStopAfterLoss(why);
        return;
    }
    closeWindow();
    {
        std::lock_guard guard(controlMutex_);
        phase_ = Phase::ended;
    }
    controlChanged_.notify_all();
}

std::string SdlWindow::openWindow()
{
    // Ctrl+C and kill must still end the process: SDL would turn them into
    // quit events that the game never reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // A click that activates the window is a click like any other.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_ClearError();
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return sdlFailure("SDL could not start its video");
    // With no display to reach SDL falls back to drivers that show nothing;
    // a window nobody can see or close is no window, unless asked for by name.
    const char* current = SDL_GetCurrentVideoDriver();
    const std::string_view driver = current != nullptr ? current : "";
    if ((driver == "offscreen" || driver == "dummy") && SDL_GetHint(SDL_HINT_VIDEODRIVER) == nullptr) {
        SDL_Quit();
        return "no display to show it on (DISPLAY is not set or cannot be reached)";
    }

    // The link to the display comes first: it chooses how the window's
    // surface is made and what paints it.
    SDL_ClearError();
    window_ = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width_, height_, SDL_WINDOW_SHOWN);
    if (window_ != nullptr) {
        link_ = linkFor(window_);
        link_->chooseSurface();
        painter_ = link_->painter();
    }
    if (window_ == nullptr || SDL_GetWindowSurface(window_) == nullptr) {
        std::string reason = sdlFailure(window_ == nullptr ? "SDL could not make the window"
                                                           : "SDL could not give the window a surface to draw in");
        closeWindow();
        return reason;
    }
    arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    if (arrow_ != nullptr)
        SDL_SetCursor(arrow_);
    SDL_DisableScreenSaver();
    SDL_RaiseWindow(window_);

    painter_->reset(width_, height_);
    toggleRequested_ = false;
    displayEnded_ = false;
    fullScreenDeadline_.reset();
    keys_ = KeyTranslator{};
    return {};
}

void SdlWindow::closeWindow()
{
    painter_.reset();
    if (window_ != nullptr)
        SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (arrow_ != nullptr)
        SDL_FreeCursor(arrow_);
    arrow_ = nullptr;
    SDL_Quit();
}

std::string SdlWindow::displayGone() const
{
    if (std::string why = link_->lost(); !why.empty())
        return why;
    if (displayEnded_)
        return displayEndedReason;
    return {};
}

void SdlWindow::waitForStopAfterLoss(const std::string& why)
{
    // The window is gone with its display, and SDL is left as it is: closing
    // it would talk to a dead connection, and SDL puts back the display
    // library's own error handling first, which ends the process from this
    // thread. The game reads the reason between frames and ends.
    std::unique_lock lock(controlMutex_);
    phase_ = Phase::lost;
    lostReason_ = why;
    controlChanged_.notify_all();
    controlChanged_.wait(lock, [this] { return stopRequested_; });
    phase_ = Phase::ended;
}

void SdlWindow::service(bool readDisplay)
{
    // Reading the display connection is the slow part of servicing; it
    // happens before the lock, and the events it queued are taken under it.
    if (readDisplay) {
        SDL_PumpEvents();
        link_->displayRead();
    }
    std::lock_guard guard(*handoff_);
    // Of the marked rows only the columns drawn into since the last look
    // can differ from what the window shows: those are compared.
    handoff_->takeChangedRows(
        [this](const Colour* pixels, int row, int left, int right) { shown_.take(pixels, row, left, right); });
    MouseTracker& mouse = handoff_->mouse();
    KeyQueue& keys = handoff_->keys();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        if (keys_.take(event, keys) == KeyTranslator::Action::toggleFullScreen)
            toggleRequested_ = true;
        if (std::optional<DisplayButton> button; link_->take(event, button)) {
            if (button)
                serviceButton(*button, mouse);
            continue;
        }
        serviceEvent(event, mouse, keys);
    }
    keys_.endOfBatch(keys);
}

void SdlWindow::serviceEvent(const SDL_Event& event, MouseTracker& mouse, KeyQueue& keys)
{
    switch (event.type) {
    case SDL_MOUSEMOTION: pointerAt(event.motion.x, event.motion.y, mouse); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        pointerAt(event.button.x, event.button.y, mouse);
        if (const int bit = buttonBitOfSdl(event.button.button); bit != 0 && link_->sdlButtons()) {
            if (event.type == SDL_MOUSEBUTTONDOWN)
                mouse.buttonDown(bit);
            else
                mouse.buttonUp(bit);
        }
        break;
    case SDL_MOUSEWHEEL:
        mouse.wheelTurned(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y);
        break;
    case SDL_WINDOWEVENT: serviceWindowEvent(event.window, mouse, keys); break;
    case SDL_QUIT:
        // With the hints set above no signal and no closed window makes this
        // (the close request arrives as SDL_WINDOWEVENT_CLOSE): SDL sends it
        // when the display's connection ends, as a Wayland compositor's does.
        displayEnded_ = true;
        break;
    default: break; // keys are keys_'s
    }
}

void SdlWindow::serviceButton(const DisplayButton& button, MouseTracker& mouse) const
{
    pointerAt(button.x, button.y, mouse);
    if (button.down)
        mouse.buttonDown(button.bit);
    else
        mouse.buttonUp(button.bit);
}

void SdlWindow::serviceWindowEvent(const SDL_WindowEvent& event, MouseTracker& mouse, KeyQueue& keys)
{
    switch (event.event) {
    case SDL_WINDOWEVENT_ENTER: {
        int x = 0;
        int y = 0;
        SDL_GetMouseState(&x, &y);
        pointerAt(x, y, mouse);
        break;
    }
    case SDL_WINDOWEVENT_LEAVE: mouse.pointerLeft(); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: mouse.focusChanged(true); break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        mouse.focusChanged(false);
        keys_.focusLost();
        break;
    case SDL_WINDOWEVENT_MINIMIZED: mouse.minimizedChanged(true); break;
    case SDL_WINDOWEVENT_RESTORED:
        mouse.minimizedChanged(false);
        painter_->repaintAll();
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        mouse.minimizedChanged(false);
        painter_->repaintAll();
        // The maximise button of a frame that cannot grow asks for full
        // screen, as Alt+Enter does; the window itself stays as it was.
        if (link_->maximiseMeansFullScreen() && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) == 0) {
            SDL_RestoreWindow(window_);
            toggleRequested_ = true;
        }
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // Pointer events after this one are in the new layout, even those
        // serviced before the next present.
        painter_->windowResized(event.data1, event.data2);
        break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED: painter_->repaintAll(); break;
    case SDL_WINDOWEVENT_CLOSE:
        // Under a window manager Alt+F4 arrives as a close request with Alt
        // held; it closes nothing and queues nothing.
        if (!keys_.altHeld())
            keys.push(keys::closeRequest);
        break;
    default: break;
    }
}

void SdlWindow::pointerAt(int x, int y, MouseTracker& mouse) const
{
    const Rect& place = painter_->place();
    mouse.pointerMoved(toPicture(x, place.x, place.w, width_), toPicture(y, place.y, place.h, height_));
}

bool SdlWindow::takeRequests()
{
    std::unique_lock lock(controlMutex_);
    if (stopRequested_)
        return false;
    if (titlesApplied_ == titlesRequested_)
        return true;
    const std::string title = requestedTitle_;
    const std::uint64_t ticket = titlesRequested_;
    lock.unlock();
    SDL_SetWindowTitle(window_, displayTitle(title).c_str());
    link_->titleGiven();
    // Full screen shows no title bar: its bars show the title instead, from
    // the next present on.
    painter_->setTitle(title);
    lock.lock();
    titlesApplied_ = ticket;
    controlChanged_.notify_all();
    return !stopRequested_;
}

void SdlWindow::toggleFullScreen()
{
    if (link_->switchFullScreen())
        return;
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    if (full || fullScreenDeadline_) {
        leaveFullScreen();
        return;
    }
    const bool failed = SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    link_->frameRebuilt();
    if (failed) {
        leaveFullScreen();
        return;
    }
    fullScreenDeadline_ = Clock::now() + fullScreenGrace;
}

void SdlWindow::leaveFullScreen()
{
    fullScreenDeadline_.reset();
    SDL_SetWindowFullscreen(window_, 0);
    link_->frameRebuilt();
    // Without a window manager SDL goes on believing the window has the
    // screen's size; setting its own size again puts that right.
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w != width_ || h != height_)
        SDL_SetWindowSize(window_, width_, height_);
    painter_->repaintAll();
}

void SdlWindow::checkFullScreen()
{
    if (!fullScreenDeadline_)
        return;
    const std::optional<SDL_Point> real = link_->displaySize();
    if (!real) {
        fullScreenDeadline_.reset(); // no way to look behind SDL's report
        return;
    }
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w == real->x && h == real->y) {
        fullScreenDeadline_.reset();
        return;
    }
    if (Clock::now() >= *fullScreenDeadline_)
        leaveFullScreen();
}

} // namespace

void installSdlWindow()
{
    installWindowBackend(std::make_unique<SdlWindow>());
}

} // namespace platform
