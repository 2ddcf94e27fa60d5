// orvanel-replay: its script reader and CRC-32, and the program run on
// scripts: a line per frame, the end at Escape or the script's end, --frames
// and what it refuses.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "crc32.h"
#include "rules.h"
#include "script.h"

namespace {

namespace fs = std::filesystem;

TEST(ReplayScript, ReadsFramesRepeatsAndKeys)
{
    // Six frames over four frame lines: the comment and the blank line are skipped, leading spaces
    // and a CRLF ending are accepted, and "3*" repeats its line, so the count is 1 + 3 + 1 + 1 =
    // 6.
    std::istringstream text("# header\n"
                            "\n"
                            "10 20 1\n"
                            "  3* 0 479 0 esc close up down left right char:a\n"
                            "-1 -1 -1\r\n"
                            "719 0 17 char:#\n");
    const orvanel::Script script = orvanel::parseScript(text);
    // An errorLine of 0 means the whole text parsed; otherwise error holds the message, streamed
    // out so a failure shows it.
    ASSERT_EQ(script.errorLine, 0) << script.error;
    ASSERT_EQ(script.lines.size(), 4u);
    EXPECT_EQ(script.frameCount, 6);
    EXPECT_EQ(script.lines[0].x, 10);
    EXPECT_EQ(script.lines[0].buttons, 1);
    EXPECT_EQ(script.lines[1].repeat, 3);
    // Named keys become queue entries: esc is the single byte 0x1b, each other name is a 0xff byte
    // followed by a second byte, and char:a is the letter itself.
    EXPECT_EQ(script.lines[1].keys, (std::vector<std::string>{"\x1b",
                                                              "\xff"
                                                              "k",
                                                              "\xff"
                                                              "H",
                                                              "\xff"
                                                              "P",
                                                              "\xff"
                                                              "K",
                                                              "\xff"
                                                              "M",
                                                              "a"}));
    // An all -1 line is accepted and keeps -1 in buttons, although the next test shows that a lone
    // -1 coordinate or a -1 button value is refused.
    EXPECT_EQ(script.lines[2].buttons, -1);
    // char: takes any single character, '#' included, so a # after the fields is a key and not a
    // comment.
    EXPECT_EQ(script.lines[3].keys, (std::vector<std::string>{"#"}));
}

TEST(ReplayScript, NamesTheFirstBadLine)
{
    // Each case gives a script, the one-based line the parser must blame and a fragment of its
    // message; good lines before the bad one, a leading comment included, still count towards the
    // number.
    struct Case {
        const char* text;
        int line;
        const char* says;
    };
    const Case cases[] = {
        {"1 2\n", 1, "expected X Y BUTTONS"},
        {"1 2 0\n1 2 x\n", 2, "'x' is not a whole number"},
        {"720 0 0\n", 1, "point of the 720x480 screen"},
        {"0 480 0\n", 1, "point of the 720x480 screen"},
        {"5 5 -1\n", 1, "point of the 720x480 screen"},
        {"-1 -1 0\n", 1, "point of the 720x480 screen"},
        {"0*5 5 0\n", 1, "repeat"},
        {"0* 5 5 0\n", 1, "repeat must be a whole number"},
        {"-2* 5 5 0\n", 1, "repeat must be a whole number"},
        {"99999999999999999999* 5 5 0\n", 1, "repeat must be a whole number"},
        {"# ok\n5 5 0 enter\n", 2, "unknown key 'enter'"},
        {"5 5 0 char:ab\n", 1, "unknown key"},
        {"1099511627776* 1 1 0\n1* 1 1 0\n", 2, "more than"},
    };
    for (const Case& c : cases) {
        std::istringstream text(c.text);
        const orvanel::Script script = orvanel::parseScript(text);
        // Matching a fragment with find keeps the test apart from the rest of the message's
        // wording.
        EXPECT_EQ(script.errorLine, c.line) << c.text;
        EXPECT_NE(script.error.find(c.says), std::string::npos)
            << "have '" << script.error << "', want '" << c.says << "' for " << c.text;
    }
}

TEST(ReplayCrc, MatchesTheZlibCheckValues)
{
    // "123456789" is the standard check string; pixels are little-endian bytes.
    const std::array<std::uint32_t, 2> pixels{0x34333231u, 0x38373635u};
    // 0x34333231 contributes the bytes 31 32 33 34 in that order, so two pixels hash eight
    // characters.
    EXPECT_EQ(orvanel::crc32OfPixels(pixels), 0x9AE0DAAFu); // CRC of "12345678"
    const std::array<std::uint32_t, 3> odd{0x34333231u, 0x38373635u, 0x39u};
    // Only the span's pixels are hashed: dropping the third pixel gives back the two-pixel value.
    EXPECT_EQ(orvanel::crc32OfPixels(std::span(odd).first(2)), 0x9AE0DAAFu);
    // An empty span yields 0, the CRC-32 of no bytes.
    EXPECT_EQ(orvanel::crc32OfPixels({}), 0u);
}

// Runs orvanel-replay in a folder of its own and collects what it printed.
class Replay : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder name joins the process id and the test's name, so concurrent processes and
        // successive tests keep their scripts, frames and stderr.txt apart.
        folder = fs::temp_directory_path() / ("orvanel-replay-test-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
    }
    // Removing the whole tree also takes any frames folder a test made.
    void TearDown() override { fs::remove_all(folder); }

    struct Run {
        int status = -1;
        std::vector<std::string> lines; // stdout
        std::string errors;             // stderr
    };

    // The script is always written as script.txt, and the program runs from the folder with that
    // relative name, so error messages name script.txt; extra is pasted in unquoted, so it may
    // hold several arguments.
    Run replay(const std::string& script, const std::string& extra = "")
    {
        std::ofstream(folder / "script.txt") << script;
        const std::string command =
            "cd '" + folder.string() + "' && '" ORVANEL_REPLAY "' script.txt " + extra + " 2> stderr.txt";
        Run run;
        FILE* out = ::popen(command.c_str(), "r");
        char buffer[4096];
        // fgets keeps each line's newline, so expected lines end in \n; a line longer than 4095
        // bytes would arrive in pieces.
        while (std::fgets(buffer, sizeof buffer, out))
            run.lines.emplace_back(buffer);
        const int raw = ::pclose(out);
        // A run ended by a signal reports -1, which matches no expected status.
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream errors(folder / "stderr.txt");
        // The two iterators read the whole file, newlines included.
        run.errors.assign(std::istreambuf_iterator<char>(errors), {});
        return run;
    }

    fs::path folder;
};

TEST_F(Replay, PrintsEachFrameAndEndsWithTheScript)
{
    // Two repeats of one line plus the -1 line make three frames, and the run ends with status 0
    // when the script runs out.
    const Run run = replay("2* 5 5 0\n-1 -1 -1 char:q\n");
    EXPECT_EQ(run.status, 0);
    // No pictures here: every frame is the magenta fill.
    const std::vector<std::uint32_t> magenta(std::size_t{orvanel::screenWidth} * orvanel::screenHeight, 0xFFFF00FFu);
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08x", orvanel::crc32OfPixels(magenta));
    // Each line is tab-separated: the frame number counted from 1, the title, and the frame's CRC
    // as eight lowercase hex digits.
    EXPECT_EQ(run.lines, (std::vector<std::string>{"1\tOrvanel\t" + std::string(crc) + "\n",
                                                   "2\tOrvanel\t" + std::string(crc) + "\n",
                                                   "3\tOrvanel\t" + std::string(crc) + "\n"}));
    // The missing mask is reported on stderr without ending the run.
    EXPECT_NE(run.errors.find("Orvanel: mask.bmp: cannot be opened"), std::string::npos) << run.errors;
}

TEST_F(Replay, EscapeEndsItWhenItsTurnComes)
{
    // Four frame lines are given so that a run ending after two shows that the rest of the script
    // was skipped.
    const Run run = replay("5 5 0 char:a esc\n5 5 0\n5 5 0\n5 5 0\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.lines.size(), 2u) << "'a' is read after frame 1, Escape after frame 2";
}

TEST_F(Replay, DrawsTheShotsItClicks)
{
    // The click at 300,300 on frame 1 is followed by three idle frames, giving four output lines.
    const Run run = replay("300 300 1\n3* 300 300 0\n");
    ASSERT_EQ(run.lines.size(), 4u);
    // Taking from the last tab onward compares only the CRC fields of frames 2 and 3.
    EXPECT_NE(run.lines[1].substr(run.lines[1].rfind('\t')), run.lines[2].substr(run.lines[2].rfind('\t')))
        << "the disc moves between frames";
}

TEST_F(Replay, RefusesABadScriptNamingTheLine)
{
    const Run run = replay("5 5 0\n5 5 0 jump\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.lines.empty());
    EXPECT_NE(run.errors.find("script.txt:2: unknown key 'jump'"), std::string::npos) << run.errors;
}

TEST_F(Replay, WritesFramesAsPam)
{
    fs::create_directories(folder / "frames");
    // The folder exists beforehand here; the next test covers making it.
    const Run run = replay("2* 5 5 0\n", "--frames frames");
    ASSERT_EQ(run.status, 0);
    for (const char* name : {"frame-00001.pam", "frame-00002.pam"}) {
        const fs::path path = folder / "frames" / name;
        ASSERT_TRUE(fs::exists(path)) << name;
        // The file must be exactly this header followed by 720 * 480 * 4 = 1,382,400 pixel bytes.
        const std::string header = "P7\nWIDTH 720\nHEIGHT 480\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
        EXPECT_EQ(fs::file_size(path), header.size() + 720u * 480u * 4u);
        std::ifstream in(path, std::ios::binary);
        // Reading four bytes past the header takes the first pixel, stored red, green, blue,
        // alpha: 0xFFFF00FF becomes ff 00 ff ff.
        std::string start(header.size() + 4, '\0');
        in.read(start.data(), static_cast<std::streamsize>(start.size()));
        EXPECT_EQ(start, header + std::string("\xff\x00\xff\xff", 4)) << "magenta, opaque";
    }
    // File names count from 1 in five digits, and a two-frame run writes no third file.
    EXPECT_FALSE(fs::exists(folder / "frames" / "frame-00003.pam"));
}

TEST_F(Replay, FramesFolderIsMadeWithItsParentsOrRefusedClearly)
{
    // A plain file named in-the-way blocks both a folder of that name and one beneath it.
    std::ofstream(folder / "in-the-way") << "a file";
    // Each case gives the --frames argument, the expected status, the number of frame lines on
    // stdout and a fragment of stderr; an empty fragment is found in any text.
    const struct {
        const char* dir;
        int status;
        std::size_t frames;
        const char* says;
    } cases[] = {
        {"new/nested/frames", 0, 2, ""},
        {"in-the-way", 2, 0, "cannot make the frames folder in-the-way"},
        {"in-the-way/frames", 2, 0, "cannot make the frames folder in-the-way/frames"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dir);
        // The frames path is relative, so it lands under the test's folder, where the program
        // runs.
        const Run run = replay("2* 5 5 0\n", std::string("--frames ") + c.dir);
        EXPECT_EQ(run.status, c.status) << run.errors;
        EXPECT_EQ(run.lines.size(), c.frames);
        EXPECT_NE(run.errors.find(c.says), std::string::npos) << run.errors;
        // Only a successful run checks for files; the nested path must have been made along with
        // its parents.
        if (c.status == 0) {
            EXPECT_TRUE(fs::exists(folder / c.dir / "frame-00002.pam"));
        }
    }
}

TEST(ReplayHelp, PrintsTheUsageAndTheScriptFormat)
{
    // --help needs no script and exits with 0.
    FILE* out = ::popen("'" ORVANEL_REPLAY "' --help", "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, out))
        text += buffer;
    const int raw = ::pclose(out);
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 0);
    for (const char* part : {"usage: orvanel-replay SCRIPT [--frames DIR]", "N* X Y BUTTONS [KEY ...]", "-1 -1 -1",
                             "char:C", "720 x 480 screen (0 to 719, 0 to 479)"})
        EXPECT_NE(text.find(part), std::string::npos) << "no \"" << part << "\" in:\n" << text;
    // The example in the text is a script that parses.
    std::istringstream example(text.substr(text.find("  # wait")));
    // The text from the line that starts "  # wait" to the end goes through the same parser, so
    // the help's example is held to the real format, and it must add up to 32 frames.
    const orvanel::Script script = orvanel::parseScript(example);
    EXPECT_EQ(script.errorLine, 0) << script.error;
    EXPECT_EQ(script.frameCount, 32);
}

TEST(ReplayVersion, PrintsTheNameAndVersion)
{
    FILE* out = ::popen("'" ORVANEL_REPLAY "' --version", "r");
    ASSERT_NE(out, nullptr);
    char buffer[256] = {};
    // Only the first line is read; it must be the name, a space, the version and a newline.
    const std::string text = std::fgets(buffer, sizeof buffer, out) != nullptr ? buffer : "";
    const int raw = ::pclose(out);
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 0);
    EXPECT_EQ(text, "orvanel-replay " ORVANEL_VERSION "\n");
}

} // namespace
