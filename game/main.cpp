#include "game.h"
#include "system/program.h"
#include "window.h"

int main(int argc, char** argv)
{
    // The arguments are not the game's to read; on Windows this gives a
    // windowed program the console it was started from, for its lines.
    platform::system::startProgram(argc, argv);
    platform::installSdlWindow();
    return orvanel::runGame();
}
