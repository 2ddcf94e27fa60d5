// The one place that chooses how the window meets its display: the links
// of the display systems this build holds, in the order CMake gives them
// (displaySystemLinks, generated from platform/window/CMakeLists.txt), each
// asked whether it serves the window; SDL's alone when none does.
#include "display_link.h"
#include "display_links.h"
#include "window_painter.h"

namespace platform {

std::unique_ptr<FramePainter> DisplayLink::painter()
{
    return std::make_unique<WindowPainter>();
}

std::unique_ptr<DisplayLink> linkFor(SDL_Window* window)
{
    for (const LinkMaker make : displaySystemLinks)
        if (std::unique_ptr<DisplayLink> link = make(window))
            return link;
    return sdlLink(window);
}

} // namespace platform
