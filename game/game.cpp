// Start-up and the frame loop: the whole program around the frame steps.
#include <cstdio>
#include <string>

#include "file_source.h"
#include "folders.h"
#include "game.h"
#include "key_codes.h"
#include "picture.h"
#include "picture_advice.h"
#include "platform.h"

namespace orvanel {

namespace {

// Loads a picture from the working folder into its image; what the player
// should know about it (see startupLine, and for a mask maskStartupLine)
// goes to stderr in one line.
void loadOrTell(const char* fileName, bool isMask, platform::Image* image, const std::string& folder)
{
    if (image == nullptr)
        return;
    const PictureLoad load = loadPicture(fileName, *image);
    std::string line;
    if (load.fix == PictureFix::putAFileThere)
        line = startupLine(fileName, isMask, folder, load, nameInOtherCase(platform::namesIn("."), fileName));
    else
        line = startupLine(fileName, isMask, folder, load);
    if (line.empty() && isMask && load.status == PictureStatus::loaded)
        line = maskStartupLine(fileName, folder, load, countHits(*image));
    if (!line.empty())
        std::fprintf(stderr, "%s\n", line.c_str());
}

} // namespace

bool startGame(GameState& state)
{
    // 1. The window and its screen; without them the game cannot be played.
    const platform::OpenResult screen = platform::openScreen(screenWidth, screenHeight, screenBitsPerPixel);
    if (!screen.ok) {
        std::fprintf(stderr, "Orvanel: cannot open a %dx%d window: %s\n", screenWidth, screenHeight,
                     screen.reason.c_str());
        return false;
    }
    // 2. The title the score will later extend.
    platform::setTitle(gameTitle);
    // 3. Both images start magenta.
    state.backgroundImage = platform::createImage(screenWidth, screenHeight);
    state.maskImage = platform::createImage(screenWidth, screenHeight);
    // 4. The pictures from the working folder.
    const std::string folder = platform::workingFolder();
    loadOrTell(backgroundFile, false, state.backgroundImage, folder);
    loadOrTell(maskFile, true, state.maskImage, folder);
    return true;
}

bool runFrame(GameState& state)
{
    // 1. The logic, from the mouse read to the labels' countdown.
    stepShots(state);
    // 2. The whole frame, drawn and released for showing.
    drawScene(state);
    // 3. The pause that sets the game's pace.
    platform::sleepMs(frameSleepMs);
    // 4. One key a frame; the rest wait their turn in the queue.
    if (platform::readKey() == platform::keys::escape)
        return false;
    // 5. A window the display took away ends the game too.
    return platform::windowLost().empty();
}

int runGame()
{
    // Too large for the stack; fresh for every game.
    static GameState state;
    state = GameState{};
    if (!startGame(state))
        return 1;
    while (runFrame(state)) {
    }
    const std::string lost = platform::windowLost();
    if (!lost.empty())
        std::fprintf(stderr, "Orvanel: %s; the game has ended\n", lost.c_str());
    platform::closeScreen();
    return lost.empty() ? 0 : 1;
}

} // namespace orvanel
