// The decoders of uncompressed BMP pixel rows, from palette indices and
// from bit-field values.
#include "bmp_pixels.h"

#include <bit>

namespace orvanel {

namespace {

using platform::Colour;

// Converts count bit-field pixels of `bytes` bytes each. The channels come
// by value so the compiler knows writing the row cannot change them.
template <int bytes>
void decodeMasked(const std::uint8_t* __restrict src, Colour* __restrict dst, std::size_t count, Channel red,
                  Channel green, Channel blue, Channel alpha)
{
    for (std::size_t c = 0; c < count; ++c, src += bytes) {
        // The template argument picks a 2-, 3- or 4-byte little-endian read, so each pixel value
        // sits in the low bits of v.
        const std::uint32_t v = bytes == 2 ? le16(src) : bytes == 3 ? le24(src) : le32(src);
        // Each channel comes out widened to 8 bits, so the four fit the alpha, red, green and blue
        // bytes without spilling into each other.
        dst[c] = alpha(v) << 24 | red(v) << 16 | green(v) << 8 | blue(v);
    }
}

} // namespace

// Worked case: mask 0x7C00 gives shift 10, mask 0x1F, n 5, up 3, downRepeat 2 and repeatMask 0xFF,
// so a value of 0x1F reads (0x1F << 3) | (0x1F >> 2) = 0xF8 | 0x07 = 0xFF.
Channel Channel::fromMask(std::uint32_t fileMask)
{
    Channel c;
    // A zero mask keeps every field 0, so the channel reads 0 for any pixel.
    if (fileMask == 0)
        return c;
    c.shift = static_cast<std::uint32_t>(std::countr_zero(fileMask));
    c.mask = fileMask >> c.shift;
    // n counts up to the mask's highest set bit, so any gap inside the mask stays part of the
    // value.
    const auto n = static_cast<std::uint32_t>(std::bit_width(c.mask));
    if (n > 8) {
        c.downWide = n - 8;
    } else {
        c.up = 8 - n;
        // Only channels of 4 to 8 bits repeat their top bits into the low bits; shorter ones leave
        // the low bits 0, and at 8 bits the repeat shifts everything out.
        if (2 * n >= 8) {
            c.downRepeat = 2 * n - 8;
            c.repeatMask = 0xFF;
        }
    }
    return c;
}

// With mask 0 the pixel's own bits always come out 0, so the result is just value.
Channel Channel::constant(std::uint32_t value)
{
    Channel c;
    c.fill = value;
    return c;
}

void RowDecoder::decode(const std::uint8_t* __restrict src, Colour* __restrict dst, std::size_t count) const
{
    switch (layout) {
    case Layout::palette1: {
        const Colour colours[2] = {palette[0], palette[1]};
        std::size_t c = 0;
        // The most significant bit is the leftmost pixel; for 10 pixels, eight come from the first
        // byte and two from the top bits of the second.
        for (; c + 8 <= count; c += 8, ++src) {
            const unsigned byte = *src;
            for (unsigned k = 0; k < 8; ++k)
                dst[c + k] = colours[(byte >> (7 - k)) & 1u];
        }
        for (unsigned k = 0; c < count; ++c, ++k)
            dst[c] = colours[(*src >> (7 - k)) & 1u];
        break;
    }
    case Layout::palette4: {
        std::size_t c = 0;
        for (; c + 2 <= count; c += 2, ++src) {
            dst[c] = palette[*src >> 4];
            dst[c + 1] = palette[*src & 0x0Fu];
        }
        // An odd count takes only the high nibble of the last byte.
        if (c < count)
            dst[c] = palette[*src >> 4];
        break;
    }
    case Layout::palette8:
        // A byte index can never pass 255, the palette's last entry.
        for (std::size_t c = 0; c < count; ++c)
            dst[c] = palette[src[c]];
        break;
    case Layout::masked16: decodeMasked<2>(src, dst, count, red, green, blue, alpha); break;
    case Layout::bgr24: {
        // Four pixels from each three little-endian words.
        std::size_t c = 0;
        for (; c + 4 <= count; c += 4, src += 12) {
            const std::uint32_t w0 = le32(src);
            const std::uint32_t w1 = le32(src + 4);
            const std::uint32_t w2 = le32(src + 8);
            // The top byte of w0 holds the next pixel's blue; ORing in opaque covers it, as it
            // does the stray bytes in the other three.
            dst[c] = opaque | w0;
            dst[c + 1] = opaque | w0 >> 24 | w1 << 8;
            dst[c + 2] = opaque | w1 >> 16 | w2 << 16;
            dst[c + 3] = opaque | w2 >> 8;
        }
        for (; c < count; ++c, src += 3)
            dst[c] = opaque | le24(src);
        break;
    }
    case Layout::masked24: decodeMasked<3>(src, dst, count, red, green, blue, alpha); break;
    case Layout::opaque32:
        for (std::size_t c = 0; c < count; ++c, src += 4)
            dst[c] = opaque | le32(src);
        break;
    case Layout::argb32:
        for (std::size_t c = 0; c < count; ++c, src += 4)
            dst[c] = le32(src);
        break;
    case Layout::masked32: decodeMasked<4>(src, dst, count, red, green, blue, alpha); break;
    }
}

RowDecoder chooseRowDecoder(const BmpHeader& header)
{
    RowDecoder decoder;
    const std::uint32_t bits = header.bits;
    // Only 1 and 4 bits are picked out; any other count up to 8 reads as 8-bit indices, and the
    // channels stay unused.
    if (bits <= 8) {
        decoder.palette = header.palette;
        decoder.layout = bits == 1 ? Layout::palette1 : bits == 4 ? Layout::palette4 : Layout::palette8;
        return decoder;
    }
    const ChannelMasks& masks = header.masks;
    decoder.red = Channel::fromMask(masks.red);
    decoder.green = Channel::fromMask(masks.green);
    decoder.blue = Channel::fromMask(masks.blue);
    // Only 32-bit pixels take their alpha from the file.
    decoder.alpha = bits == 32 && masks.alpha != 0 ? Channel::fromMask(masks.alpha) : Channel::constant(0xFF);
    // The alpha mask is left out here because 24-bit pixels never take alpha from the file.
    const bool bgrBytes = masks.red == masks888.red && masks.green == masks888.green && masks.blue == masks888.blue;
    if (bits == 16)
        decoder.layout = Layout::masked16;
    else if (bits == 24)
        decoder.layout = bgrBytes ? Layout::bgr24 : Layout::masked24;
    else if (masks == masks888)
        decoder.layout = Layout::opaque32;
    else if (masks == masks8888)
        decoder.layout = Layout::argb32;
    else
        decoder.layout = Layout::masked32;
    return decoder;
}

} // namespace orvanel
