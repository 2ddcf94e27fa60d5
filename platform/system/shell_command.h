// The commands a player is told to paste, written for the shell the
// player's system offers, one file of its own for each
// (shell_command_posix.cpp, shell_command_windows.cpp): a POSIX shell, or
// Windows' Command Prompt, the one its README.txt tells players to open.
#pragma once

#include <string>
#include <string_view>

namespace platform::system {

// ImageMagick's picture converter as that shell names it: convert on POSIX;
// magick (ImageMagick 7) on Windows, whose own convert converts disks.
std::string_view pictureConverter();

// The text as one word of the shell: as it is when the shell reads nothing
// in it, else quoted so that the program run gets it unchanged
// ('Bob'\''s scene' for a POSIX shell, "Bob's scene" for the Command
// Prompt).
std::string shellWord(std::string_view text);

// A file's name as a program given it on a command line reads it: in the
// system's own spelling (backslashes on Windows), and a relative name a
// program could take for an option ("-x/...") or, on POSIX, ImageMagick for
// a picture format ("a:b/...") led by the working folder ("./"). Not yet
// quoted: pass it through shellWord, with anything put in front first.
std::string commandPath(std::string_view path);

// The command that renames the file `from` to `to` in the same folder, each
// named as commandPath does and quoted as shellWord does.
std::string renameCommand(std::string_view from, std::string_view to);

} // namespace platform::system
