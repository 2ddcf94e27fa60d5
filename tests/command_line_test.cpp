// The game's command line: the folder each one plays, --help and --version,
// and the reason for each line it refuses.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "command_line.h"

namespace {

namespace fs = std::filesystem;
using orvanel::Launch;
using orvanel::readCommandLine;

// A scratch folder, the working folder while the test runs, holding:
//   scene/    background.bmp and mask.bmp
//   bundled/  mask.bmp only
//   empty/    nothing
//   note.txt
class CommandLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The working folder is saved for TearDown, because SetUp moves into root.
        before = fs::current_path();
        // The steady clock count gives each test its own scratch folder name.
        root = fs::temp_directory_path() /
               ("orvanel-command-line-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        for (const char* folder : {"scene", "bundled", "empty"})
            fs::create_directories(root / folder);
        // Each file holds one byte.
        for (const char* file : {"scene/background.bmp", "scene/mask.bmp", "bundled/mask.bmp", "note.txt"})
            std::ofstream(root / file) << "x";
        // From here on, relative names in the cases resolve inside root.
        fs::current_path(root);
    }
    void TearDown() override
    {
        // The old working folder comes back before root is removed, so the process is not left in
        // a deleted folder.
        fs::current_path(before);
        fs::remove_all(root);
    }

    // Puts "orvanel" in front as the program name. The bundled candidates default to the relative
    // folder "bundled".
    static Launch read(const std::vector<std::string>& args, const std::vector<std::string>& bundled = {"bundled"})
    {
        std::vector<std::string> line{"orvanel"};
        line.insert(line.end(), args.begin(), args.end());
        return readCommandLine(line, bundled);
    }

    fs::path before;
    fs::path root;
};

TEST_F(CommandLine, PlaysTheFolderGivenOrTheFolderOfAPictureGiven)
{
    // A folder plays itself, even an empty one. A picture file plays the folder that holds it,
    // whether given relative or absolute.
    const struct {
        std::vector<std::string> args;
        std::string folder;
    } cases[] = {
        {{"scene"}, "scene"},
        {{"empty"}, "empty"},
        {{(root / "scene").string()}, (root / "scene").string()},
        {{"scene/mask.bmp"}, "scene"},
        {{"scene/background.bmp"}, "scene"},
        {{(root / "scene" / "background.bmp").string()}, (root / "scene").string()},
    };
    for (const auto& c : cases) {
        const Launch launch = read(c.args);
        EXPECT_EQ(launch.action, Launch::Action::play) << c.args[0] << ": " << launch.reason;
        // Compared as fs::path values rather than as strings.
        EXPECT_EQ(fs::path(launch.folder), fs::path(c.folder)) << "have " << launch.folder << ", want " << c.folder;
    }
}

TEST_F(CommandLine, WithoutAFolderPlaysTheWorkingOneWhenItHoldsAPictureElseTheBundledOne)
{
    // A working folder holding a picture plays as ".". Otherwise the first bundled candidate
    // holding one is chosen, skipping an empty name, a missing folder and an empty folder. With no
    // such candidate, the working folder plays. bundled/ holds only mask.bmp, so one picture is
    // enough.
    const struct {
        const char* working;
        std::vector<std::string> bundled;
        std::string folder;
    } cases[] = {
        {"scene", {"../bundled"}, "."},
        {"empty", {"../bundled"}, "../bundled"},
        {"empty", {"", "../no-such-folder", "../empty", "../bundled"}, "../bundled"},
        {"empty", {"../empty"}, "."},
    };
    for (const auto& c : cases) {
        // Each case moves the working folder; TearDown puts it back.
        fs::current_path(root / c.working);
        const Launch launch = read({}, c.bundled);
        EXPECT_EQ(launch.action, Launch::Action::play);
        EXPECT_EQ(launch.folder, c.folder) << "working folder " << c.working;
    }
}

TEST_F(CommandLine, HelpVersionAndRefusals)
{
    // Help and version carry an empty reason. Each refusal must give exactly this text.
    const struct {
        std::vector<std::string> args;
        Launch::Action action;
        std::string reason;
    } cases[] = {
        {{"--help"}, Launch::Action::help, ""},
        {{"-h"}, Launch::Action::help, ""},
        {{"--version"}, Launch::Action::version, ""},
        {{"--fast"}, Launch::Action::refuse, "unknown option '--fast'"},
        {{"no-such-folder"}, Launch::Action::refuse, "there is no folder 'no-such-folder'"},
        {{"note.txt"},
         Launch::Action::refuse,
         "'note.txt' is not a folder; give the folder that holds background.bmp and mask.bmp"},
        {{""}, Launch::Action::refuse, "the folder's name is empty"},
        {{"scene", "empty"}, Launch::Action::refuse, "give at most one folder"},
    };
    // Every case has at least one argument, so c.args[0] names it in a failure.
    for (const auto& c : cases) {
        const Launch launch = read(c.args);
        EXPECT_EQ(launch.action, c.action) << c.args[0];
        EXPECT_EQ(launch.reason, c.reason);
    }
}

} // namespace
