// The values the platform and everything built on it share: a colour, an
// image and a mouse read. A header of its own at the bottom, so the
// platform's parts, the window and the picture reader take these without
// the operations of platform.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace platform {

// 0xAARRGGBB, stored unchanged; the window shows red, green and blue only.
using Colour = std::uint32_t;

// An image's pixels, row after row: a vector of colours that keeps count of
// its own changes. Reading is free; every access that can write (a
// non-const data(), operator[], begin(), end(), assign) counts as a change,
// so the screen knows which of its rows still hold an image's pixels and
// need no copying when the image is put again. A pointer taken from it is
// good for writing until the image is next put.
class ImagePixels {
public:
    ImagePixels() = default;
    ImagePixels(std::vector<Colour> values) : values_(std::move(values)) {}

    std::size_t size() const { return values_.size(); }
    bool empty() const { return values_.empty(); }
    const Colour* data() const { return values_.data(); }
    const Colour& operator[](std::size_t i) const { return values_[i]; }
    const Colour* begin() const { return values_.data(); }
    const Colour* end() const { return values_.data() + values_.size(); }
    operator const std::vector<Colour>&() const { return values_; }

    Colour* data() { return changed().data(); }
    Colour& operator[](std::size_t i) { return changed()[i]; }
    Colour* begin() { return changed().data(); }
    Colour* end() { return changed().data() + values_.size(); }
    void assign(std::size_t count, Colour value) { changed().assign(count, value); }

    // Different for every change of every image in the process; a copy
    // keeps its original's until it changes.
    std::uint64_t version() const { return version_; }

    friend bool operator==(const ImagePixels& a, const ImagePixels& b) { return a.values_ == b.values_; }
    friend bool operator==(const ImagePixels& a, const std::vector<Colour>& b) { return a.values_ == b; }

private:
    std::vector<Colour>& changed()
    {
        version_ = nextVersion();
        return values_;
    }
    static std::uint64_t nextVersion();

    std::vector<Colour> values_;
    std::uint64_t version_ = nextVersion(); // the content's version, see version()
};

// An off-screen picture in the screen's format: rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    ImagePixels pixels; // width * height values, row after row
};

// One mouse read. Inside the active window every field is the pointer's
// state; otherwise every field is -1 and status is -1.
struct MouseReading {
    std::int32_t x = -1;
    std::int32_t y = -1;
    std::int32_t wheel = -1;    // wheel clicks since the screen opened
    std::int32_t buttons = -1;  // 1 left, 2 right, 4 middle, 8 and 16 side
    std::int32_t confined = -1; // whether the pointer is held in the window: never
    std::int32_t status = -1;   // 0 when the pointer is over the active window
};

} // namespace platform
