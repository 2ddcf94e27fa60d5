// Commands for a POSIX shell: every word the shell reads back is the text
// quoted, whatever bytes it holds, and a plain word stays as it is.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "picture_advice.h"
#include "system/shell_command.h"

namespace platform::system {
namespace {

// What /bin/sh makes of the word, as the program it runs is given it.
std::string readBack(const std::string& word)
{
    // printf '%s' writes its argument as given, reading no escapes and adding no newline, so the
    // output is the word as sh split and expanded it.
    const std::string command = "printf '%s' " + word;
    std::FILE* shell = ::popen(command.c_str(), "r");
    if (shell == nullptr)
        return "(no shell)";
    std::string text;
    char buffer[256];
    // fread, unlike fgets, keeps every byte, newlines included, until the pipe ends.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, shell)) > 0;)
        text.append(buffer, n);
    ::pclose(shell);
    return text;
}

TEST(PosixShellWord, TheShellReadsBackTheText)
{
    // The texts hold what sh would otherwise act on: quotes, $ and command substitution,
    // separators, glob and tilde patterns, backslashes, tabs and newlines, bytes that are not
    // UTF-8, a leading dash or #, and the empty text.
    for (const std::string text : {"",
                                   "Bob's scene",
                                   "'",
                                   "''",
                                   "a\"b\"",
                                   "$HOME",
                                   "`id`",
                                   "$(id)",
                                   "a & b; c | d",
                                   "*.bmp",
                                   "~/x",
                                   "720x480!",
                                   "\\n",
                                   "tab\there",
                                   "line\nbreak",
                                   "caf\xc3\xa9",
                                   "not utf-8 \xe9",
                                   "-n",
                                   "#x",
                                   "a=b c"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(readBack(shellWord(text)), text);
    }
}

TEST(PosixShellWord, APlainWordStaysAsItIs)
{
    // Words made only of letters, digits and / % : - _ . + come back unquoted.
    for (const char* text : {"scene/mask.bmp", "/home/me/scene/mask.bmp", "50%", "BMP3:scene/mask.bmp", "a-b_c.d+e"})
        EXPECT_EQ(shellWord(text), text);
}

TEST(PosixCommandPath, ARelativeNameAProgramWouldMisreadStartsWithTheWorkingFolder)
{
    struct Case {
        const char* path;
        const char* want;
    };
    // A relative path whose first part holds a colon gets ./ in front, so ImageMagick does not
    // read "a:" as a format prefix like the BMP3: it writes, and a leading dash gets ./ so it is
    // not taken as an option; absolute paths and later colons are left alone.
    for (const Case& c : {Case{"scene/mask.bmp", "scene/mask.bmp"}, Case{"/a:b/mask.bmp", "/a:b/mask.bmp"},
                          Case{"a:b/mask.bmp", "./a:b/mask.bmp"}, Case{"x/a:b/mask.bmp", "x/a:b/mask.bmp"},
                          Case{"-x/mask.bmp", "./-x/mask.bmp"}, Case{"mask.bmp", "mask.bmp"}}) {
        EXPECT_EQ(commandPath(c.path), c.want) << "for " << c.path;
    }
}

TEST(PosixCommands, ConvertAndMvWithTheNamesQuoted)
{
    EXPECT_EQ(pictureConverter(), "convert");
    EXPECT_EQ(renameCommand("my scene/Mask.BMP", "my scene/mask.bmp"), "mv 'my scene/Mask.BMP' 'my scene/mask.bmp'");
    // A single quote inside the word closes the quoting, is written as \', and opens it again.
    EXPECT_EQ(orvanel::exportCommand("Bob's scene/background.bmp"),
              "convert 'Bob'\\''s scene/background.bmp' -background white -alpha remove -type TrueColor "
              "'BMP3:Bob'\\''s scene/background.bmp'");
    // ImageMagick reads %d in the name it writes: the % is doubled there.
    EXPECT_EQ(orvanel::resizeCommand("100%d/mask.bmp", true),
              "convert 100%d/mask.bmp -background white -alpha remove -resize '720x480!' -colorspace Gray -threshold "
              "50% -type TrueColor BMP3:100%%d/mask.bmp");
}

} // namespace
} // namespace platform::system
