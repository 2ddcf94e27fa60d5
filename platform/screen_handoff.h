// What crosses between the game's thread and the window thread, under the
// one lock between them, the screen lock: the screen's pixels, the rows
// changed since the window last looked and the columns of them drawn into,
// and the input the window collects. The road of a frame passes through it
// (HACKING.md, "How a frame reaches the window"):
//  2. the drawing notes the columns it wrote (noteRewritten), and the
//     unlock marks the rows the game names (markRows);
//  3. only a frame with marked rows that were rewritten wakes the window
//     (anyToShow);
//  4. the window, under the lock, looks only at the rewritten columns of the
//     marked rows (takeChangedRows).
// Every operation but the lock's own needs the lock held.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "input.h"
#include "platform_types.h"
#include "row_spans.h"

namespace platform {

class ScreenHandoff {
public:
    // The screen lock; std::lock_guard and std::unique_lock take it.
    void lock() { mutex_.lock(); }
    void unlock() { mutex_.unlock(); }
    bool try_lock() { return mutex_.try_lock(); }

    // --- the game's side ---

    // A screen of width x height pixels, opaque black, every row marked
    // changed; input from a window on it starts afresh.
    void open(int width, int height);
    // No screen, no marks, no input.
    void close();
    int width() const { return width_; }
    int height() const { return height_; }
    // Width x height values, rows top to bottom; whoever writes them says
    // where with noteRewritten and markRows.
    std::vector<Colour>& pixels() { return pixels_; }
    const std::vector<Colour>& pixels() const { return pixels_; }
    // Columns left..right of a row (on the screen) were drawn into; the
    // window compares only such columns with what it shows.
    void noteRewritten(int row, int left, int right) { rewritten_.add(row, left, right); }
    // Marks rows first..last changed (first below 0 counts as 0, last below
    // 0 or past the bottom as the bottom row).
    void markRows(int first, int last);
    // Marked rows of which some may differ from what the window shows: a
    // frame the window must look at now.
    bool anyToShow() const { return anyMarked() && rewritten_.any(); }
    // The mouse as the window last saw it (a read takes a press seen since
    // the last one), and the oldest key it queued.
    MouseReading readMouse() { return mouse_.read(); }
    std::string takeKey() { return keys_.pop(); }

    // --- the window's side (and whatever feeds input in its place) ---

    // Hands take(pixels, row, left, right) the rewritten columns of each
    // marked row, then forgets the marks and the columns: the window holds
    // what the screen holds.
    template <typename Take>
    void takeChangedRows(Take&& take)
    {
        for (int row = changedFirst_; row <= changedLast_; ++row) {
            const ColumnSpan& span = rewritten_[row];
            if (!span.empty())
                take(pixels_.data(), row, span.left, span.right);
            rewritten_.clear(row);
        }
        clearMarks();
    }
    // Where the window's events go.
    MouseTracker& mouse() { return mouse_; }
    KeyQueue& keys() { return keys_; }

    // The rows marked changed, first and last (none when last < first), and
    // forgetting them without a look: for the tests.
    int changedFirst() const { return changedFirst_; }
    int changedLast() const { return changedLast_; }
    void clearMarks()
    {
        changedFirst_ = 0;
        changedLast_ = -1;
    }

private:
    bool anyMarked() const { return changedFirst_ <= changedLast_; }

    std::mutex mutex_; // the screen lock
    int width_ = 0;    // the screen's size in pixels
    int height_ = 0;
    std::vector<Colour> pixels_; // width * height values, rows top to bottom
    int changedFirst_ = 0;       // rows changedFirst_..changedLast_ await the window
    int changedLast_ = -1;       // (none when changedLast_ < changedFirst_)
    RowSpans rewritten_;         // per row: the columns that may differ from what the window last took
    MouseTracker mouse_;         // the pointer as the window last saw it
    KeyQueue keys_;              // keys the window queued for the game
};

} // namespace platform
