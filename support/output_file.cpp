/*
 * Turns UTF-8 names into filesystem paths through std::u8string, so the bytes are read as UTF-8,
 * and writes a byte buffer as a whole file.
 */
#include "output_file.h"

#include <fstream>

namespace orvanel {

std::filesystem::path utf8Path(std::string_view name)
{
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

bool writeWholeFile(const std::string& name, std::span<const std::uint8_t> bytes)
{
    std::ofstream file(utf8Path(name), std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The flush's stream state reports a failed open as well as a failed write.
    return static_cast<bool>(file.flush());
}

} // namespace orvanel
