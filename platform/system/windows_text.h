// Text between UTF-8, which the game and its tools use everywhere, and the
// UTF-16 of the Windows API.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace platform::system {

// False when the text is not valid UTF-8.
bool toUtf16(std::string_view text, std::wstring& wide);
std::string toUtf8(std::wstring_view wide);

// The system's words for an error code, on one line.
std::string systemMessage(DWORD error);

} // namespace platform::system
