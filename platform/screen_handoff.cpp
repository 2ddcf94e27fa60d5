// The hand-off between the game's thread and the window thread
// (screen_handoff.h).
#include "screen_handoff.h"

#include <algorithm>

namespace platform {

void ScreenHandoff::open(int width, int height)
{
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xFF000000u);
    rewritten_.reset(height);
    // Every row is marked changed, so height 480 gives rows 0..479.
    changedFirst_ = 0;
    changedLast_ = height - 1;
    mouse_ = MouseTracker(width, height);
    keys_.clear();
}

void ScreenHandoff::close()
{
    width_ = height_ = 0;
    pixels_.clear();
    rewritten_.reset(0);
    clearMarks();
    mouse_ = MouseTracker();
    keys_.clear();
}

void ScreenHandoff::markRows(int first, int last)
{
    // With no screen open, nothing is marked.
    if (height_ <= 0)
        return;
    if (first < 0)
        first = 0;
    // Height 480: a last of -1 or 600 becomes 479.
    if (last < 0 || last >= height_)
        last = height_ - 1;
    // A first past the bottom, such as 500 at height 480, marks nothing.
    if (first > last)
        return;
    // Marks stay one merged range: rows 10..20 then 50..60 give 10..60.
    if (!anyMarked()) {
        changedFirst_ = first;
        changedLast_ = last;
    } else {
        changedFirst_ = std::min(changedFirst_, first);
        changedLast_ = std::max(changedLast_, last);
    }
}

} // namespace platform
