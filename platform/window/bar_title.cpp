/*
 * Fits a title into the bars around a letterboxed picture: placeBarTitle picks a whole scale and a
 * centred area, and titleInk turns that place into one square for each ink pixel of the font.
 * titleInk expects the same title that was placed.
 */
#include "bar_title.h"

#include <algorithm>

#include "font.h"

namespace platform {

namespace {

constexpr int cell = 8;

// The largest whole scale at which text of the given length fits a bar.
int fittingScale(int barWidth, int barHeight, std::size_t length)
{
    if (length == 0 || barWidth <= 0 || barHeight <= 0)
        return 0;
    const auto textWidth = static_cast<long long>(length) * cell;
    // The scale is the smaller of the width fit and the height fit: 5 characters in a 200 x 30 bar
    // give 200 / 40 = 5 and 30 / 8 = 3, so 3; a result of 0 means not even 1x fits.
    return static_cast<int>(std::min<long long>(barWidth / textWidth, barHeight / cell));
}

} // namespace

BarTitle placeBarTitle(int windowWidth, int windowHeight, const Rect& picture, std::string_view title)
{
    // The bar above the picture spans the window's width; the one left of
    // it, its height.
    const int above = fittingScale(windowWidth, picture.y, title.size());
    const int left = fittingScale(picture.x, windowHeight, title.size());
    const int scale = std::max(above, left);
    if (scale == 0)
        return {};
    const int width = static_cast<int>(title.size()) * cell * scale;
    const int height = cell * scale;
    if (above >= left)
        return {{(windowWidth - width) / 2, (picture.y - height) / 2, width, height}, scale};
    return {{(picture.x - width) / 2, (windowHeight - height) / 2, width, height}, scale};
}

std::vector<Rect> titleInk(const BarTitle& place, std::string_view title)
{
    std::vector<Rect> ink;
    if (place.scale == 0)
        return ink;
    for (std::size_t k = 0; k < title.size(); ++k) {
        const Glyph& glyph = glyphFor(static_cast<unsigned char>(title[k]));
        // Each glyph row is a byte whose top bit is the leftmost column.
        for (int row = 0; row < cell; ++row)
            for (int column = 0; column < cell; ++column)
                if (glyph[static_cast<std::size_t>(row)] & (0x80u >> column))
                    ink.push_back({place.area.x + (static_cast<int>(k) * cell + column) * place.scale,
                                   place.area.y + row * place.scale, place.scale, place.scale});
    }
    return ink;
}

} // namespace platform
