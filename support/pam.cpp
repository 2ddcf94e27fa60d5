/*
 * Writes 0xAARRGGBB pixels as a PAM (P7) file: a text header declaring RGB_ALPHA with depth 4,
 * then four bytes per pixel, rows in the given order.
 */
#include "pam.h"

#include <string>
#include <vector>

#include "output_file.h"

namespace orvanel {

bool writePam(const std::string& path, int width, int height, std::span<const std::uint32_t> pixels)
{
    // Refuses non-positive sizes and any pixel count other than width times height, without
    // touching the file.
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return false;
    const std::string header = "P7\nWIDTH " + std::to_string(width) + "\nHEIGHT " + std::to_string(height) +
                               "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    std::vector<std::uint8_t> bytes(header.begin(), header.end());
    bytes.reserve(header.size() + pixels.size() * 4);
    // Each pixel becomes R, G, B, A by shifting 16, 8, 0 and then 24; 0x80FF0000 gives FF 00 00
    // 80.
    for (const std::uint32_t pixel : pixels)
        bytes.insert(bytes.end(), {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
                                   static_cast<std::uint8_t>(pixel), static_cast<std::uint8_t>(pixel >> 24)});
    return writeWholeFile(path, bytes);
}

} // namespace orvanel
