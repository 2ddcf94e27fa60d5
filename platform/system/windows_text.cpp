/*
 * Converts text between UTF-8 and the UTF-16 of the Windows API, and turns an error code into one
 * line of the system's words, which systemMessage gives as UTF-8 through toUtf8.
 */
#include "windows_text.h"

#include <climits>

namespace platform::system {

// A first call sizes the result and a second fills it; MB_ERR_INVALID_CHARS makes either call
// return 0 on invalid UTF-8, so that text gives false.
bool toUtf16(std::string_view text, std::wstring& wide)
{
    wide.clear();
    if (text.empty())
        return true;
    // The API takes the length as an int, so longer text cannot be passed.
    if (text.size() > INT_MAX)
        return false;
    const int length = static_cast<int>(text.size());
    const int needed = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
    if (needed <= 0)
        return false;
    wide.resize(static_cast<std::size_t>(needed));
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, wide.data(), needed) == needed;
}

std::string toUtf8(std::wstring_view wide)
{
    // An empty result stands for both empty input and a failed conversion.
    if (wide.empty() || wide.size() > INT_MAX)
        return {};
    const int length = static_cast<int>(wide.size());
    const int needed = WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0)
        return {};
    std::string text(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, text.data(), needed, nullptr, nullptr);
    return text;
}

std::string systemMessage(DWORD error)
{
    wchar_t* words = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
                                        nullptr, error, 0, reinterpret_cast<wchar_t*>(&words), 0, nullptr);
    std::string message = length > 0 ? toUtf8(std::wstring_view(words, length)) : std::string();
    if (words != nullptr)
        LocalFree(words);
    // Strips trailing spaces, periods and line ends; when nothing is left, the code's number
    // stands in.
    while (!message.empty() &&
           (message.back() == ' ' || message.back() == '.' || message.back() == '\r' || message.back() == '\n'))
        message.pop_back();
    if (message.empty())
        message = "system error " + std::to_string(error);
    return message;
}

} // namespace platform::system
