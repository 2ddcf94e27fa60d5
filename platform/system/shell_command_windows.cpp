// Commands for the Command Prompt: a word in double quotes keeps the
// characters cmd.exe would act on (spaces, & | < > ^ ( ) , ; =), and the
// program's start-up code then takes backslashes literally except before a
// double quote. % and ! are left as they are: quotes do not hide them from
// cmd.exe, which at its prompt leaves an unknown %name% alone and reads !
// only with delayed expansion, which is off unless a player turns it on.
#include <algorithm>

#include "folders.h"
#include "shell_command.h"

namespace platform::system {

namespace {

// What the Command Prompt and a program's start-up code read nothing in.
bool plain(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("@%+:./\\-_!").find(c) != std::string_view::npos;
}

} // namespace

std::string_view pictureConverter()
{
    return "magick";
}

std::string shellWord(std::string_view text)
{
    if (!text.empty() && std::all_of(text.begin(), text.end(), plain))
        return std::string(text);
    // Backslashes before a double quote, the word's own or the closing one,
    // are doubled, and its own double quote escaped.
    std::string word = "\"";
    std::size_t backslashes = 0;
    for (const char c : text) {
        if (c == '\\') {
            ++backslashes;
            word += c;
            continue;
        }
        if (c == '"')
            word.append(backslashes + 1, '\\');
        backslashes = 0;
        word += c;
    }
    word.append(backslashes, '\\');
    return word + "\"";
}

std::string commandPath(std::string_view path)
{
    std::string spelt(path);
    std::replace(spelt.begin(), spelt.end(), '/', '\\');
    if (spelt.starts_with('-'))
        return ".\\" + spelt;
    return spelt;
}

std::string renameCommand(std::string_view from, std::string_view to)
{
    // ren takes the new name alone, without its folder.
    return "ren " + shellWord(commandPath(from)) + " " + shellWord(lastPart(std::string(to)));
}

} // namespace platform::system
