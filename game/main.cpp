#include <cstdio>
#include <string>

#include "command_line.h"
#include "folders.h"
#include "game.h"
#include "system/program.h"
#include "version.h"
#include "window.h"

int main(int argc, char** argv)
{
    // On Windows this also gives a windowed program the console it was
    // started from, for its lines.
    const std::vector<std::string> args = platform::system::startProgram(argc, argv);
    // The bundled scene: beside the program (a build, or the Windows
    // folder), else where the install put it.
    const orvanel::Launch launch =
        orvanel::readCommandLine(args, {platform::system::programFolder(), ORVANEL_INSTALLED_SCENE});
    switch (launch.action) {
    case orvanel::Launch::Action::help: std::fputs(orvanel::gameHelp, stdout); return 0;
    case orvanel::Launch::Action::version: std::printf("orvanel %s\n", orvanel::version); return 0;
    case orvanel::Launch::Action::refuse:
        std::fprintf(stderr, "orvanel: %s\n%s", launch.reason.c_str(), orvanel::gameUsage);
        return orvanel::usageStatus;
    case orvanel::Launch::Action::play: break;
    }
    // The game reads its pictures from the working folder.
    if (const std::string failure = platform::enterFolder(launch.folder); !failure.empty()) {
        std::fprintf(stderr, "orvanel: cannot enter the folder '%s': %s\n", launch.folder.c_str(), failure.c_str());
        return orvanel::usageStatus;
    }
    platform::installSdlWindow();
    return orvanel::runGame();
}
