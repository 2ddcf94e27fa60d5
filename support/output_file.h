// Writing what the tools make (pictures, frames) to a file named in UTF-8,
// whatever the system's own encoding of names.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace orvanel {

// The path a UTF-8 name stands for.
std::filesystem::path utf8Path(std::string_view name);

// Creates or replaces the file with the bytes; false when it cannot.
bool writeWholeFile(const std::string& name, std::span<const std::uint8_t> bytes);

} // namespace orvanel
