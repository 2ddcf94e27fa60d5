// What to tell a modder about a loaded picture, in words the game and the
// picture checker share: the fix for a refused file, with a command that
// writes one that loads, and what a picture of another size than the
// screen does to the game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "picture_status.h"
#include "platform_types.h"

namespace orvanel {

// Each command below is ImageMagick's, for the shell of the player's system
// (platform/system/shell_command.h), and names the file by `path` as that
// shell reads it from the folder the path starts from, whatever characters
// its folders' names hold.

// The command that writes the file again as a 24-bit BMP, whatever kind of
// picture it holds; transparent parts become white.
std::string exportCommand(const std::string& path);

// The command that writes the file again as a 24-bit BMP of only pure black
// and white, whatever kind of picture it holds: transparent parts white,
// then each pixel black when darker than middle grey.
std::string maskCommand(const std::string& path);

// The command that stretches the picture to the screen's size (for a mask,
// then pure black and white again).
std::string resizeCommand(const std::string& path, bool isMask);

// The load's advice (PictureFix) in words: what would make the file at
// `path` load, with the command where there is one (for a mask, one that
// also makes it pure black and white); "" when it loaded or nothing would.
std::string fixInWords(const PictureLoad& load, const std::string& path, bool isMask = false);

// Of the names a folder holds, the one that differs from fileName only in
// case ("Background.BMP" for background.bmp); "" when none does.
std::string nameInOtherCase(const std::vector<std::string>& names, const std::string& fileName);

// What to do about a file found only under a name in another case:
//   found Background.BMP: rename it to background.bmp
std::string renameAdvice(const std::string& found, const std::string& fileName);

// What a loaded picture of another size than the screen shows in the game:
// for the scene where magenta shows and what is cut off, for the mask where
// nothing can be hit and what is cut off; "" for a picture of the screen's
// size or one that did not load.
std::string sizeEffect(const PictureLoad& load, bool isMask);

// The line the game writes on stderr at start-up about a picture it loaded
// from the folder, "" when there is nothing to tell. A failure leaves the
// image magenta (in part, for a file that ends early), and a picture of
// another size than the screen leaves a magenta edge or is cut off; the
// line tells what happened, why and what to do (in brackets, with the
// folder), and what it means for play:
//   Orvanel: mask.bmp: not a picture the game reads (a PNG picture, not a
//   BMP; save it as a 24-bit BMP: convert '/home/me/my scene/mask.bmp' ...;
//   in folder /home/me/my scene); no target can be hit
// Its command names the file with its folder, so that it works pasted
// wherever the game was started.
// A file that could not be opened but is there under a name in another
// case (otherCaseName) is told so: "found Background.BMP: rename it to
// background.bmp".
std::string startupLine(const std::string& fileName, bool isMask, const std::string& folder, const PictureLoad& load,
                        const std::string& otherCaseName = {});

// What the count of a loaded mask's hit pixels tells, "" when nothing is
// wrong: none at all ("nothing in mask.bmp can be hit", the mask named by
// fileName, and how to make targets), or more than half the screen (black
// and white swapped? the command that swaps them back). The commands name
// it by path.
std::string hitCountAdvice(const std::string& fileName, const std::string& path, std::int64_t hits);

// What to do about a mask whose transparency the game does not see
// (PictureLoad::unreadAlphaVaries): flatten it onto white.
std::string unreadAlphaAdvice(const std::string& path);

// The advice for a loaded mask that cannot work as its maker meant, "" when
// none: its unread alpha first (which also skews its hit count), else its
// hit count; fileName and path as for hitCountAdvice.
std::string maskAdvice(const std::string& fileName, const std::string& path, const PictureLoad& load,
                       std::int64_t hits);

// The game's start-up line for a loaded mask that maskAdvice finds wrong;
// "" otherwise.
std::string maskStartupLine(const std::string& fileName, const std::string& folder, const PictureLoad& load,
                            std::int64_t hits);

// The count of pixels of the image where a landing shot scores.
std::int64_t countHits(const platform::Image& mask);

// The rule for the mask and the command that makes a mask of only pure black
// and white from any picture, for masks with pixels that look black but
// never score.
std::string nearBlackAdvice(const std::string& path);

} // namespace orvanel
