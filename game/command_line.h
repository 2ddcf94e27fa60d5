// The game's command line, orvanel [DIR]: the folder it plays, or its help,
// its version, or why the command line cannot be followed.
#pragma once

#include <string>
#include <vector>

namespace orvanel {

// What the command line asks for.
struct Launch {
    enum class Action {
        play,    // play the pictures of `folder`
        help,    // print gameHelp to stdout, status 0
        version, // print the name and version to stdout, status 0
        refuse,  // print `reason` and gameUsage to stderr, status 2
    };
    Action action = Action::play;
    std::string folder; // play: the folder whose pictures are played
    std::string reason; // refuse: one line on what is wrong
};

// The exit status for a command line the game cannot follow.
constexpr int usageStatus = 2;

// The forms of the command line, after the reason for a refused one.
extern const char* const gameUsage;
// What --help prints: the usage and what each form does.
extern const char* const gameHelp;

// Reads the arguments (the program's name first, UTF-8). With DIR the game
// plays DIR; a file named background.bmp or mask.bmp (in any case) stands
// for its folder, as a desktop passes a picture dropped on the program.
// Without DIR the game plays the working folder when it holds either
// picture, else the first of bundledFolders that does, else the working
// folder all the same (its start-up lines then say what is missing).
Launch readCommandLine(const std::vector<std::string>& args, const std::vector<std::string>& bundledFolders);

} // namespace orvanel
