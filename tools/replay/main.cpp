// orvanel-replay SCRIPT [--frames DIR]: runs the real game windowless and
// without sleeping, feeding each frame's input from SCRIPT, and prints one
// line per frame: its number, the window title and the screen's CRC-32.
// orvanel-replay --help prints the usage and the script format, --version
// the version.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "crc32.h"
#include "game.h"
#include "output_file.h"
#include "pam.h"
#include "platform.h"
#include "script.h"
#include "system/program.h"
#include "version.h"
#include "windowless.h"

namespace {

// Exit status for a bad command line or script.
constexpr int usageStatus = 2;

// Prints the frame's line and, with a frames folder, writes its picture;
// false, having said why, when the picture cannot be written.
bool reportFrame(std::int64_t frame, const std::string& framesDir)
{
    const std::vector<platform::Colour>& screen = platform::screenPixels();
    std::printf("%lld\t%s\t%08x\n", static_cast<long long>(frame), platform::title().c_str(),
                orvanel::crc32OfPixels(screen));
    if (framesDir.empty())
        return true;
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%05lld.pam", static_cast<long long>(frame));
    const std::string path = framesDir + name;
    if (orvanel::writePam(path, platform::screenWidth(), platform::screenHeight(), screen))
        return true;
    std::fprintf(stderr, "orvanel-replay: cannot write %s\n", path.c_str());
    return false;
}

// Plays the script's frames one by one after the game's start-up; the exit
// status: 0 at the end of the script or on Escape, usageStatus when a frame's
// picture cannot be written.
int play(const orvanel::Script& script, const std::string& framesDir)
{
    orvanel::GameState state;
    if (!orvanel::startGame(state))
        return 1;
    std::int64_t frame = 0;
    for (const orvanel::ScriptLine& line : script.lines) {
        for (std::int64_t repeat = 0; repeat < line.repeat; ++repeat) {
            // 1. The pointer the frame's mouse read sees, and its keys, which
            //    nothing reads before the key read that ends the frame.
            platform::windowless::setPointer(line.x, line.y, line.buttons);
            platform::windowless::feedInput([&line](platform::MouseTracker&, platform::KeyQueue& keys) {
                for (const std::string& key : line.keys)
                    keys.push(key);
            });
            // 2. The game's frame: its logic, drawing, pause and key read.
            const bool goOn = orvanel::runFrame(state);
            // 3. What it showed.
            if (!reportFrame(++frame, framesDir))
                return usageStatus;
            if (!goOn)
                return 0;
        }
    }
    return 0;
}

constexpr const char* usageLine = "usage: orvanel-replay SCRIPT [--frames DIR]\n"
                                  "       orvanel-replay --help | --version\n";

int usage()
{
    std::fputs(usageLine, stderr);
    return usageStatus;
}

int help()
{
    std::fputs(usageLine, stdout);
    std::fputs("\n"
               "Runs the real game without a window and without sleeping, one script line\n"
               "per frame, in the working folder (its background.bmp and mask.bmp), and\n"
               "prints one line per frame: its number, the window title and the screen's\n"
               "CRC-32, tab-separated. --frames DIR also writes each frame as a PAM\n"
               "picture DIR/frame-NNNNN.pam, creating DIR and its parents when missing.\n"
               "Exit status 0 at the end of the script or on Escape, 2 for a bad command\n"
               "line or script or a folder that cannot be written.\n"
               "\n",
               stdout);
    std::fputs(orvanel::scriptFormat().c_str(), stdout);
    return 0;
}

// Makes the frames folder, parents and all; false, having said why, when it
// cannot be made or is no folder.
bool makeFramesFolder(const std::string& folder)
{
    std::error_code error;
    const std::filesystem::path where = orvanel::utf8Path(folder);
    std::filesystem::create_directories(where, error);
    if (!error && !std::filesystem::is_directory(where, error))
        error = std::make_error_code(std::errc::not_a_directory);
    if (!error)
        return true;
    std::fprintf(stderr, "orvanel-replay: cannot make the frames folder %s: %s\n", folder.c_str(),
                 error.message().c_str());
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args = platform::system::startProgram(argc, argv);
    std::string scriptPath;
    std::string framesDir; // where frame pictures go, "" for none
    if (args.size() == 2 && (args[1] == "--help" || args[1] == "-h"))
        return help();
    if (args.size() == 2 && args[1] == "--version") {
        std::printf("orvanel-replay %s\n", orvanel::version);
        return 0;
    }
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--frames" && i + 1 < args.size())
            framesDir = args[++i];
        else if (!args[i].starts_with('-') && scriptPath.empty())
            scriptPath = args[i];
        else
            return usage();
    }
    if (scriptPath.empty())
        return usage();
    std::ifstream in(orvanel::utf8Path(scriptPath));
    if (!in) {
        std::fprintf(stderr, "orvanel-replay: cannot open %s\n", scriptPath.c_str());
        return usageStatus;
    }
    const orvanel::Script script = orvanel::parseScript(in);
    if (script.errorLine != 0) {
        std::fprintf(stderr, "orvanel-replay: %s:%d: %s\n", scriptPath.c_str(), script.errorLine, script.error.c_str());
        return usageStatus;
    }
    if (!framesDir.empty() && !makeFramesFolder(framesDir))
        return usageStatus;
    platform::windowless::setSkipSleeps(true);
    return play(script, framesDir);
}
