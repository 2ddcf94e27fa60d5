// Commands for a POSIX shell: single quotes keep every byte but the single
// quote itself, which is closed, escaped and reopened.
#include <algorithm>

#include "shell_command.h"

namespace platform::system {

namespace {

// What no POSIX shell reads anything in, anywhere in a word.
bool plain(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("@%+=:,./-_").find(c) != std::string_view::npos;
}

} // namespace

std::string_view pictureConverter()
{
    return "convert";
}

std::string shellWord(std::string_view text)
{
    if (!text.empty() && std::all_of(text.begin(), text.end(), plain))
        return std::string(text);
    std::string word = "'";
    for (const char c : text)
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

std::string commandPath(std::string_view path)
{
    const std::string_view first = path.substr(0, path.find('/'));
    if (path.starts_with('-') || first.find(':') != std::string_view::npos)
        return "./" + std::string(path);
    return std::string(path);
}

std::string renameCommand(std::string_view from, std::string_view to)
{
    return "mv " + shellWord(commandPath(from)) + " " + shellWord(commandPath(to));
}

} // namespace platform::system
