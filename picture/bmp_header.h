// The part of a BMP file before its pixels: the file and info headers, the
// palette and the colour masks, read and checked; and the colours and masks
// the pixel decoders share with them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "file_source.h"
#include "picture_status.h"
#include "platform_types.h"

namespace orvanel {

// The compressions the reader knows.
constexpr std::uint32_t noCompression = 0;
constexpr std::uint32_t runLength8 = 1;
constexpr std::uint32_t runLength4 = 2;
constexpr std::uint32_t bitFields = 3;

// Little-endian values at p.
inline std::uint32_t le16(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8;
}
inline std::uint32_t le24(const std::uint8_t* p)
{
    return le16(p) | static_cast<std::uint32_t>(p[2]) << 16;
}
inline std::uint32_t le32(const std::uint8_t* p)
{
    return le24(p) | static_cast<std::uint32_t>(p[3]) << 24;
}

// The alpha of an opaque image pixel, which palette entries and pixels
// without an alpha of their own take.
constexpr platform::Colour opaque = 0xFF000000;
// What a palette index past the file's entries reads as: opaque black.
constexpr platform::Colour missingEntry = opaque;

// Where the red, green, blue and alpha channels sit in a pixel value.
struct ChannelMasks {
    std::uint32_t red = 0;
    std::uint32_t green = 0;
    std::uint32_t blue = 0;
    std::uint32_t alpha = 0; // 0: the pixels are opaque

    friend bool operator==(const ChannelMasks&, const ChannelMasks&) = default;
};

// The masks of pixels whose file gives none: 5-5-5 for 16 bits, blue, green
// and red bytes for 24 and 32 bits.
constexpr ChannelMasks masks555{0x7C00, 0x03E0, 0x001F, 0};
constexpr ChannelMasks masks888{0xFF0000, 0x00FF00, 0x0000FF, 0};
// 32-bit values laid out as the image's pixels are, alpha in the top byte.
constexpr ChannelMasks masks8888{0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000};

// Everything the pixel decoders need from the headers.
struct BmpHeader {
    std::uint32_t pixelOffset = 0; // where the pixel data starts
    std::uint32_t infoBytes = 0;   // the info header size S
    std::int64_t width = 0;        // above 0
    std::uint64_t rows = 0;        // above 0; see topDown
    bool topDown = false;          // rows stored top row first
    std::uint32_t bits = 0;        // 1, 4, 8, 16, 24 or 32
    std::uint32_t compression = 0; // noCompression to bitFields
    // By index, for 1, 4 and 8 bits: the file's entries as opaque colours,
    // then missingEntry.
    std::array<platform::Colour, 256> palette{};
    ChannelMasks masks; // for 16, 24 and 32 bits
};

// Reads and checks the headers, palette and masks. Fills in what load can
// tell (width, height, row order, bits, compression) as far as it got; on a
// refusal sets its status, cause and advice and gives nothing.
std::optional<BmpHeader> readBmpHeader(platform::ByteSource& source, PictureLoad& load);

} // namespace orvanel
