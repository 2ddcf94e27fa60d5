// The platform's own state, for its parts (platform.cpp, drawing.cpp,
// windowless.cpp) and for the window it hands the shared screen to. The game
// itself uses platform.h only.
#pragma once

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "input.h"
#include "platform_types.h"
#include "row_spans.h"

namespace platform {

// What the game's thread and the window thread share. Every field is guarded
// by `lock`, the screen lock: the game holds it while it draws, the window
// thread while it copies the screen and services the window's events.
struct SharedScreen {
    std::mutex lock; // the screen lock
    int width = 0;   // the screen's size in pixels
    int height = 0;
    std::vector<Colour> pixels; // width * height values, rows top to bottom
    int changedFirst = 0;       // rows changedFirst..changedLast await the window
    int changedLast = -1;       // (none when changedLast < changedFirst)
    RowSpans rewritten;         // per row: the columns that may differ from what the window last took
    MouseTracker mouse;         // the pointer as the window last saw it
    KeyQueue keys;              // keys the window queued for the game

    // Marks rows first..last changed (first below 0 counts as 0, last below
    // 0 or past the bottom as the bottom row).
    void markRows(int first, int last);
    bool anyMarked() const { return changedFirst <= changedLast; }
    // Columns left..right of a row (on the screen) were drawn into; the
    // window compares only such columns with what it shows.
    void noteRewritten(int row, int left, int right) { rewritten.add(row, left, right); }
    // The window took a row: it holds what the screen holds.
    void tookRow(int row) { rewritten.clear(row); }
    // Marked rows of which some may differ from what the window shows: a
    // frame the window must look at now.
    bool anyToShow() const { return anyMarked() && rewritten.any(); }
    void clearMarks()
    {
        changedFirst = 0;
        changedLast = -1;
    }
};

// A window that shows the shared screen and feeds its input, run by a thread
// of its own. The platform calls it from the game's thread.
class WindowBackend {
public:
    virtual ~WindowBackend() = default;
    // Opens the window for the shared screen (sized already) and starts its
    // thread; an empty string on success, else why no window could be opened.
    // The screen stays the window's to read until stop.
    virtual std::string start(SharedScreen& shared) = 0;
    // The game released the screen lock with rows marked changed: the window
    // should show them now. Cheap, and never waits.
    virtual void screenReleased() = 0;
    // Shows the title and returns once the window has taken it.
    virtual void applyTitle(const std::string& title) = 0;
    // Stops the thread and closes the window.
    virtual void stop() = 0;
};

// Installs the window backend openScreen will start; without one the
// platform runs windowless.
void installWindowBackend(std::unique_ptr<WindowBackend> backend);

// What a screen row is known to hold: a run of an image's row, as put, but
// for the columns drawn over since. A put of the same run copies just those.
struct RowSource {
    std::uint64_t version = 0; // the image's pixels' version; 0 for none
    std::int64_t imageRow = 0;
    std::int64_t left = 0;    // where the image's left edge was, in screen columns
    std::int64_t columns = 0; // how many of its pixels the row holds
    bool operator==(const RowSource&) const = default;
};

// Everything the platform keeps.
struct PlatformState {
    SharedScreen shared;
    std::vector<RowSource> rowSources; // per screen row; the game's thread's, like the drawing
    RowSpans drawnOver;                // per screen row: the columns drawn over since its run was put

    // --- used by the game's thread only ---
    bool screenOpen = false;
    int lockDepth = 0;                          // nesting count of lockScreen
    std::string title;                          // the title as last set
    std::vector<std::unique_ptr<Image>> images; // every image made, kept to the end
    std::unique_ptr<WindowBackend> backend;     // the window, when one is installed
    bool skipSleeps = false;                    // sleeps return at once and are only counted (windowless.h)
    std::int64_t skippedSleepMs = 0;            // what the skipped sleeps stood for
};

// The one platform state of the process.
PlatformState& platformState();

// Columns left..right of a screen row (on the screen) were drawn into by
// something other than a put: the row's run lacks them now, and the window
// should compare them.
void drewOver(int row, int left, int right);

// Holds one level of the nesting lock for the life of an operation.
class NestedLock {
public:
    NestedLock();
    ~NestedLock();
    NestedLock(const NestedLock&) = delete;
    NestedLock& operator=(const NestedLock&) = delete;
};

} // namespace platform
