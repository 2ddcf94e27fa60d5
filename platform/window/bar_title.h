// The window title drawn in the black bars around the letterboxed picture in
// full screen, where the window manager shows no title: in the built-in
// 8 x 8 font, as large as fits at a whole multiple, centred in the bar that
// lets it be largest.
#pragma once

#include <string_view>
#include <vector>

#include "letterbox.h"

namespace platform {

// Where the title goes, in window pixels; an empty area (scale 0) when no
// bar has room for it at 1x.
struct BarTitle {
    Rect area;     // the title's character cells
    int scale = 0; // window pixels per font pixel, each way
};

// The title's place in a window of the given size around the picture's
// place: in the bar above the picture or the one left of it, whichever lets
// it be larger (above, when alike).
BarTitle placeBarTitle(int windowWidth, int windowHeight, const Rect& picture, std::string_view title);

// The title's ink at its place: one square of scale x scale window pixels
// for each ink pixel of its glyphs.
std::vector<Rect> titleInk(const BarTitle& place, std::string_view title);

} // namespace platform
