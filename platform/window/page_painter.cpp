#include "page_painter.h"

#include <vector>

// The page's side (page_painter.js).
extern "C" {
void pageCanvasPut(const platform::Colour* pixels, int width, int height, const int* rects, int count);
void pageCanvasClosed();
}

namespace platform {

namespace {

// Most pictures put for one frame: each is one call to the canvas, and what
// lies between the changed parts of a band is converted and put with it.
constexpr int maxBandsPerFrame = 8;

class PagePainter final : public FramePainter {
public:
    PagePainter() = default;
    PagePainter(const PagePainter&) = delete;
    PagePainter& operator=(const PagePainter&) = delete;
    ~PagePainter() override { pageCanvasClosed(); }

    void reset(int width, int height) override
    {
        place_ = {0, 0, width, height};
        repaintAll_ = true;
    }
    // The canvas keeps the screen's size whatever size the page shows it at;
    // a size SDL sets clears it.
    void windowResized(int, int) override { repaintAll_ = true; }
    void repaintAll() override { repaintAll_ = true; }
    // The page shows the title above the canvas, in full screen too.
    void setTitle(const std::string&) override {}

    bool present(SDL_Window*, ShownFrame& frame) override
    {
        if (!repaintAll_ && !frame.anyChanged())
            return false;
        rects_.clear();
        if (repaintAll_) {
            rects_.insert(rects_.end(), {0, 0, frame.width(), frame.height()});
        } else {
            for (const Rect& band : frame.changedBands(maxBandsPerFrame))
                rects_.insert(rects_.end(), {band.x, band.y, band.w, band.h});
        }
        pageCanvasPut(frame.pixels(), frame.width(), frame.height(), rects_.data(),
                      static_cast<int>(rects_.size() / 4));
        frame.clearChanged();
        repaintAll_ = false;
        return true;
    }

    const Rect& place() const override { return place_; }

private:
    Rect place_{};           // the picture's place on the canvas: all of it
    bool repaintAll_ = true; // put the whole frame at the next present
    std::vector<int> rects_; // one present's rectangles, x, y, w, h each
};

} // namespace

std::unique_ptr<FramePainter> pagePainter()
{
    return std::make_unique<PagePainter>();
}

} // namespace platform
