// What changed in a picture, row by row: for each row the one run of
// columns that takes in everything touched since the row was last cleared,
// and how many rows have one. The platform keeps two (the columns drawn over
// a row's image since it was put; the columns the window has not looked at
// since it last took the row), the window one (the columns that differ from
// what it last sent). A frame's changes are a few short runs (the discs and
// labels), so a run per row is exact enough and costs nothing to keep.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace platform {

// The columns left..right of one row; empty when right < left.
struct ColumnSpan {
    int left = 0;
    int right = -1;
    bool empty() const { return right < left; }
    // Takes in columns from..to as well.
    void add(int from, int to)
    {
        if (empty()) {
            left = from;
            right = to;
        } else {
            left = std::min(left, from);
            right = std::max(right, to);
        }
    }
};

class RowSpans {
public:
    // For a picture of `rows` rows, nothing touched.
    void reset(int rows)
    {
        spans_.assign(static_cast<std::size_t>(std::max(rows, 0)), ColumnSpan{});
        touchedRows_ = 0;
    }
    // Columns from..to of the row were touched.
    void add(int row, int from, int to)
    {
        ColumnSpan& span = spans_[static_cast<std::size_t>(row)];
        touchedRows_ += span.empty() ? 1 : 0;
        span.add(from, to);
    }
    const ColumnSpan& operator[](int row) const { return spans_[static_cast<std::size_t>(row)]; }
    void clear(int row)
    {
        ColumnSpan& span = spans_[static_cast<std::size_t>(row)];
        touchedRows_ -= span.empty() ? 0 : 1;
        span = ColumnSpan{};
    }
    void clearAll() { reset(rows()); }
    int rows() const { return static_cast<int>(spans_.size()); }
    // Some row has columns touched.
    bool any() const { return touchedRows_ > 0; }

private:
    std::vector<ColumnSpan> spans_; // per row
    int touchedRows_ = 0;           // rows whose span is not empty
};

} // namespace platform
