/*
 * Encodes 0xAARRGGBB pixels to PNG bytes in memory with stb_image_write, whose output callback
 * appends each piece to the result vector. Failures come back as text rather than exceptions.
 * writePng passes on encodePng's reason, or a write failure, and an empty string means success.
 */
#include "png_writer.h"

#include "output_file.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace orvanel {

namespace {

// stb hands the file over in pieces.
void append(void* context, void* data, int size)
{
    // The context is the PngResult's bytes vector given to stbi_write_png_to_func. Each call
    // appends size more bytes.
    auto& bytes = *static_cast<std::vector<std::uint8_t>*>(context);
    const auto* from = static_cast<const std::uint8_t*>(data);
    bytes.insert(bytes.end(), from, from + size);
}

} // namespace

PngResult encodePng(int width, int height, std::span<const std::uint32_t> pixels)
{
    PngResult result;
    // The width cap keeps the stride width * 4, passed as an int, at most 1 << 24. A width of
    // 4194304 passes and 4194305 fails.
    if (width <= 0 || height <= 0 || width > (1 << 24) / 4 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        result.failure = "the picture's size does not match its pixels";
        return result;
    }
    // stb takes bytes in a stated order; R, G, B, A spelled out keeps the
    // file the same on any byte order.
    std::vector<std::uint8_t> rgba(pixels.size() * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        rgba[i * 4 + 0] = static_cast<std::uint8_t>(pixels[i] >> 16);
        rgba[i * 4 + 1] = static_cast<std::uint8_t>(pixels[i] >> 8);
        rgba[i * 4 + 2] = static_cast<std::uint8_t>(pixels[i]);
        rgba[i * 4 + 3] = static_cast<std::uint8_t>(pixels[i] >> 24);
    }
    // stb returns 0 on failure. Bytes already appended are cleared, so bytes stay empty whenever
    // failure is set.
    if (stbi_write_png_to_func(append, &result.bytes, width, height, 4, rgba.data(), width * 4) == 0) {
        result.bytes.clear();
        result.failure = "the PNG encoder failed";
    }
    return result;
}

std::string writePng(const std::string& path, int width, int height, std::span<const std::uint32_t> pixels)
{
    const PngResult png = encodePng(width, height, pixels);
    if (!png.failure.empty())
        return png.failure;
    if (!writeWholeFile(path, png.bytes))
        return "cannot write the file";
    return {};
}

} // namespace orvanel
