/*
 * Keeps a copy of the pixels the window shows and, per row, the columns changed since the last
 * clear. The take overloads compare a screen's rows with the copy, copy in only the stretch that
 * differs and add it to the row's changed columns. changedBands turns those per-row columns into a
 * few rectangles for the painter. The painter then calls clearChanged once they are sent, while
 * reset and markAll mark every row whole, so the next present sends everything.
 */
#include "shown_frame.h"

#include <algorithm>
#include <cstring>

namespace platform {

void ShownFrame::reset(int width, int height)
{
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0xFF000000u);
    markAll();
}

void ShownFrame::markAll()
{
    changed_.reset(height_);
    // With width 0 there is nothing to mark; adding columns 0..-1 would record an empty row as
    // changed.
    if (width_ > 0)
        for (int row = 0; row < height_; ++row)
            changed_.add(row, 0, width_ - 1);
}

void ShownFrame::clearChanged()
{
    changed_.clearAll();
}

void ShownFrame::take(const Colour* screen, int first, int last)
{
    // Rows outside the frame are skipped; first > last or a frame of height 0 takes nothing.
    for (int row = std::max(first, 0); row <= std::min(last, height_ - 1); ++row)
        take(screen, row, 0, width_ - 1);
}

void ShownFrame::take(const Colour* screen, int row, int left, int right)
{
    if (row < 0 || row >= height_)
        return;
    left = std::max(left, 0);
    right = std::min(right, width_ - 1);
    if (left > right)
        return;
    const std::size_t start = static_cast<std::size_t>(row) * static_cast<std::size_t>(width_);
    const Colour* from = screen + start;
    Colour* to = pixels_.data() + start;
    auto begin = static_cast<std::size_t>(left);
    auto end = static_cast<std::size_t>(right) + 1;
    // Mostly what was drawn is what the window shows: one fast comparison.
    if (std::memcmp(from + begin, to + begin, (end - begin) * sizeof(Colour)) == 0)
        return;
    // It differs somewhere: find where from each end, a block of pixels at
    // a time, then pixel by pixel.
    constexpr std::size_t block = 8;
    constexpr std::size_t blockBytes = block * sizeof(Colour);
    // The whole-range memcmp found a difference, so this scan and the pixel scan below stop at or
    // before the first differing pixel and never pass end.
    while (begin + block <= end && std::memcmp(from + begin, to + begin, blockBytes) == 0)
        begin += block;
    while (from[begin] == to[begin])
        ++begin;
    // Coming down from end stops just past the last differing pixel, so end > begin. Example: 20
    // pixels with only pixel 13 differing: begin goes 0→8→13, end stays 20 (20 < 13+8) then steps
    // down to 14, copying and marking column 13 alone.
    while (end >= begin + block && std::memcmp(from + end - block, to + end - block, blockBytes) == 0)
        end -= block;
    while (from[end - 1] == to[end - 1])
        --end;
    std::copy(from + begin, from + end, to + begin);
    changed_.add(row, static_cast<int>(begin), static_cast<int>(end) - 1);
}

std::vector<Rect> ShownFrame::changedBands(int maxBands) const
{
    // 1. Stretches of consecutive changed rows, each as wide as its widest row.
    struct Band {
        int top, bottom, left, right;
    };
    std::vector<Band> bands;
    for (int y = 0; y < height_; ++y) {
        const ColumnSpan& span = changed_[y];
        if (span.empty())
            continue;
        const int left = span.left;
        const int right = span.right;
        // A band grows only while rows are consecutive; one unchanged row starts a new band.
        if (!bands.empty() && bands.back().bottom == y - 1) {
            Band& band = bands.back();
            band.bottom = y;
            band.left = std::min(band.left, left);
            band.right = std::max(band.right, right);
        } else {
            bands.push_back({y, y, left, right});
        }
    }
    // 2. Too many: join the two neighbours with the fewest rows between them.
    maxBands = std::max(maxBands, 1);
    while (static_cast<int>(bands.size()) > maxBands) {
        std::size_t closest = 0;
        // Ties go to the earliest pair. Example: bands 0–1, 5–5, 7–9 with max 2: gaps 4 and 2, so
        // 5–5 and 7–9 become 5–9, taking in unchanged row 6.
        for (std::size_t i = 1; i + 1 < bands.size(); ++i)
            if (bands[i + 1].top - bands[i].bottom < bands[closest + 1].top - bands[closest].bottom)
                closest = i;
        Band& band = bands[closest];
        const Band& next = bands[closest + 1];
        band.bottom = next.bottom;
        band.left = std::min(band.left, next.left);
        band.right = std::max(band.right, next.right);
        bands.erase(bands.begin() + static_cast<std::ptrdiff_t>(closest) + 1);
    }
    std::vector<Rect> rects;
    rects.reserve(bands.size());
    for (const Band& band : bands)
        rects.push_back({band.left, band.top, band.right - band.left + 1, band.bottom - band.top + 1});
    return rects;
}

} // namespace platform
