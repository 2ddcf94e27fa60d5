// A program's start on the operating system, one file of its own for each
// (program_posix.cpp, program_windows.cpp): its arguments as UTF-8, a
// console that shows its lines, and the folder its own file is in.
#pragma once

#include <string>
#include <vector>

namespace platform::system {

// Called first thing in main. Gives the command-line arguments, the
// program's name first, as UTF-8 whatever the system's own encoding. On
// Windows, a windowed program (which has no console of its own) prints to
// the console it was started from, if any, and a console shows the UTF-8
// the programs write.
std::vector<std::string> startProgram(int argc, char** argv);

// The absolute folder that holds the running program's file, in UTF-8;
// "" when the system cannot tell.
std::string programFolder();

} // namespace platform::system
