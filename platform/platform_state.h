// The platform's own state, for its parts (platform.cpp, drawing.cpp,
// windowless.cpp) and the tests. The game itself uses platform.h only; the
// window, window_backend.h and the hand-off it is given.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform_types.h"
#include "row_spans.h"
#include "screen_handoff.h"
#include "window_backend.h"

namespace platform {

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
    ScreenHandoff handoff;             // what the window thread shares, under the screen lock
    std::vector<RowSource> rowSources; // per screen row; the game's thread's, like the drawing
    RowSpans drawnOver;                // per screen row: the columns drawn over since its run was put

    // --- used by the game's thread only ---
    bool screenOpen = false;                    // opened, and not closed since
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
