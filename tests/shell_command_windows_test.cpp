// Commands for the Command Prompt: ImageMagick's magick (convert is the
// system's disk converter), names in Windows' spelling and in double quotes
// where cmd.exe would act on a character, and a program's start-up code
// (CommandLineToArgvW's rules) reading back the text.
#include <windows.h>

#include <shellapi.h>

#include <string>

#include <gtest/gtest.h>

#include "picture_advice.h"
#include "system/shell_command.h"
#include "system/windows_text.h"

namespace platform::system {
namespace {

// The first argument a program run with the word gets.
std::string readBack(const std::string& word)
{
    // The word follows a program name, as on a real command line, so it parses as the first
    // argument.
    std::wstring line;
    if (!toUtf16("magick " + word, line))
        return "(not UTF-8)";
    int count = 0;
    // CommandLineToArgvW applies the start-up rules for quotes and backslashes; its array must be
    // freed with LocalFree.
    wchar_t** wide = CommandLineToArgvW(line.c_str(), &count);
    if (wide == nullptr)
        return "(not read)";
    std::string text = "(not one argument)";
    // A word that splits into more than one argument, or into none, reads back as a marker that
    // cannot equal the text.
    if (count == 2)
        text = toUtf8(wide[1]);
    LocalFree(wide);
    return text;
}

TEST(WindowsShellWord, QuotedWhereCmdWouldActAndReadBackAsTheText)
{
    struct Case {
        const char* text;
        const char* want;
    };
    // Quotes go only around the empty text or text with a space or one of & ( ) ; , = | < > ^,
    // while 50% and 720x480! stay bare; a trailing backslash is doubled before the closing quote
    // so "C:\My dir\" reads back with one, and an inner quote becomes \".
    for (const Case& c :
         {Case{"C:\\scene\\mask.bmp", "C:\\scene\\mask.bmp"},
          Case{"C:\\My scene\\mask.bmp", "\"C:\\My scene\\mask.bmp\""}, Case{"Tom & Jerry (2)", "\"Tom & Jerry (2)\""},
          Case{"a;b,c=d", "\"a;b,c=d\""}, Case{"a|b<c>d^e", "\"a|b<c>d^e\""}, Case{"", "\"\""}, Case{"50%", "50%"},
          Case{"720x480!", "720x480!"}, Case{"C:\\My dir\\", "\"C:\\My dir\\\\\""},
          Case{"say \"hi\"", "\"say \\\"hi\\\"\""}, Case{"Jos\xc3\xa9 L", "\"Jos\xc3\xa9 L\""}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shellWord(c.text), c.want);
        EXPECT_EQ(readBack(shellWord(c.text)), c.text);
    }
}

TEST(WindowsCommandPath, BackslashesAndNoNameTakenForAnOption)
{
    EXPECT_EQ(commandPath("C:\\My scene/mask.bmp"), "C:\\My scene\\mask.bmp");
    EXPECT_EQ(commandPath("scene/winter/mask.bmp"), "scene\\winter\\mask.bmp");
    EXPECT_EQ(commandPath("-x/mask.bmp"), ".\\-x\\mask.bmp");
}

TEST(WindowsCommands, MagickAndRenWithTheNamesQuoted)
{
    EXPECT_EQ(pictureConverter(), "magick");
    // ren takes the new name without its folder, so only background.bmp follows the quoted old
    // path.
    EXPECT_EQ(renameCommand("C:\\My scene/Background.BMP", "C:\\My scene/background.bmp"),
              "ren \"C:\\My scene\\Background.BMP\" background.bmp");
    EXPECT_EQ(orvanel::maskCommand("C:\\My scene/mask.bmp"),
              "magick \"C:\\My scene\\mask.bmp\" -background white -alpha remove -colorspace Gray -threshold 50% "
              "-type TrueColor \"BMP3:C:\\My scene\\mask.bmp\"");
    // With false, the resize leaves out the grey and threshold steps, and 720x480! goes unquoted
    // for cmd.exe.
    EXPECT_EQ(orvanel::resizeCommand("scene/background.bmp", false),
              "magick scene\\background.bmp -background white -alpha remove -resize 720x480! -type TrueColor "
              "BMP3:scene\\background.bmp");
}

TEST(WindowsCommands, TheGameNamesThePictureWithItsFolder)
{
    orvanel::PictureLoad load;
    load.status = orvanel::PictureStatus::notAPicture;
    load.fix = orvanel::PictureFix::saveAs24Bit;
    // startupLine gets the bare name and the folder, and the suggested command must name the
    // picture by the joined path, quoted for its spaces.
    const std::string line = orvanel::startupLine("mask.bmp", true, "C:\\Users\\Me\\my scene", load);
    EXPECT_NE(line.find(": magick \"C:\\Users\\Me\\my scene\\mask.bmp\" -background"), std::string::npos)
        << "have " << line;
    // load is reset so that only the status set next carries into the mask line.
    load = {};
    load.status = orvanel::PictureStatus::loaded;
    const std::string noHits = orvanel::maskStartupLine("mask.bmp", "C:\\", load, 0);
    EXPECT_NE(noHits.find("nothing in mask.bmp can be hit"), std::string::npos) << "have " << noHits;
    EXPECT_NE(noHits.find(" BMP3:C:\\mask.bmp (in folder C:\\)"), std::string::npos) << "have " << noHits;
}

} // namespace
} // namespace platform::system
