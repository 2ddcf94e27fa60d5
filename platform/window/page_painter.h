// The page's painter: sends the canvas just the bands of the shown frame
// that differ from what it shows, each converted to the canvas's RGBA and put
// as a small picture at its place. SDL's own path for a page converts and
// puts the whole frame whatever the rectangles it is given. The page shows
// the canvas one to one (scaled by CSS in full screen) and the title
// itself, so there is no letterbox and no title to paint.
#pragma once

#include <memory>

#include "frame_painter.h"

namespace platform {

std::unique_ptr<FramePainter> pagePainter();

} // namespace platform
