// The command line read into a Launch, the same on every system.
#include "command_line.h"

#include <algorithm>
#include <cctype>

#include "folders.h"
#include "rules.h"

namespace orvanel {

namespace {

// The names match in any case: a desktop drop on Windows gives the name as
// the folder spells it.
bool samePictureName(std::string name, const char* picture)
{
    // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values;
    // the name is a copy, so the caller's string stays as given.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Only the given name is folded to lowercase, so picture must itself be lowercase for a name
    // such as "MASK.BMP" to match.
    return name == picture;
}

bool holdsAPicture(const std::string& folder)
{
    // The slash is added only when missing, so "." becomes "./" and "scene/" is not doubled to
    // "scene//".
    const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
    // Either picture being a regular file is enough; an entry of that name that is a folder or
    // anything else does not count.
    return platform::pathKind(prefix + backgroundFile) == platform::PathKind::file ||
           platform::pathKind(prefix + maskFile) == platform::PathKind::file;
}

// A refusal carries no folder; main prints the reason, then gameUsage, and exits with usageStatus.
Launch refuse(std::string reason)
{
    return {Launch::Action::refuse, {}, std::move(reason)};
}

Launch playFolder(const std::string& given)
{
    // Only a folder or a file named as one of the two pictures leads to play; every other kind
    // falls through to the refusal below.
    switch (platform::pathKind(given)) {
    case platform::PathKind::folder: return {Launch::Action::play, given, {}};
    case platform::PathKind::missing: return refuse("there is no folder '" + given + "'");
    case platform::PathKind::file: {
        const std::string name = platform::lastPart(given);
        // A dropped picture plays its folder: "Valley/Mask.BMP" plays folderOf of that path, while
        // any other file name breaks out to the refusal.
        if (samePictureName(name, backgroundFile) || samePictureName(name, maskFile))
            return {Launch::Action::play, platform::folderOf(given), {}};
        break;
    }
    case platform::PathKind::other: break;
    }
    return refuse("'" + given + "' is not a folder; give the folder that holds " + backgroundFile + " and " + maskFile);
}

} // namespace

const char* const gameUsage = "usage: orvanel [DIR]\n"
                              "       orvanel --help | --version\n";

const char* const gameHelp = "usage: orvanel [DIR]\n"
                             "Plays the pictures background.bmp and mask.bmp of a folder:\n"
                             "  orvanel             those of the working folder when it holds either of\n"
                             "                      them, else the bundled snowy valley\n"
                             "  orvanel DIR         those of DIR; a picture named stands for its folder\n"
                             "  orvanel --version   the game's version\n"
                             "Click to throw, Alt+Enter for full screen, Escape to quit.\n"
                             "Status 0 when Escape ends the game, 2 for a command line it cannot follow.\n";

Launch readCommandLine(const std::vector<std::string>& args, const std::vector<std::string>& bundledFolders)
{
    // args holds the program name first, so two entries mean one argument; three or more are
    // refused before any is looked at.
    if (args.size() > 2)
        return refuse("give at most one folder");
    if (args.size() == 2) {
        const std::string& given = args[1];
        if (given == "--help" || given == "-h")
            return {Launch::Action::help, {}, {}};
        if (given == "--version")
            return {Launch::Action::version, {}, {}};
        // A lone "-" is not treated as an option and goes on to be tried as a folder name.
        if (given.starts_with('-') && given != "-")
            return refuse("unknown option '" + given + "'");
        if (given.empty())
            return refuse("the folder's name is empty");
        return playFolder(given);
    }
    // With no argument, the working folder comes before any bundled scene when it holds either
    // picture.
    if (holdsAPicture("."))
        return {Launch::Action::play, ".", {}};
    // Empty entries are skipped rather than tested as paths; the first folder holding a picture
    // wins, in the order given.
    for (const std::string& folder : bundledFolders)
        if (!folder.empty() && holdsAPicture(folder))
            return {Launch::Action::play, folder, {}};
    // With nothing found, the game falls back to "." instead of refusing, so it still starts.
    return {Launch::Action::play, ".", {}};
}

} // namespace orvanel
