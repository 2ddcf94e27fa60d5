// Starting on POSIX: the arguments are the bytes given, UTF-8 by convention,
// and standard error is wherever the program was started from.
#include "program.h"

namespace platform::system {

std::vector<std::string> startProgram(int argc, char** argv)
{
    return std::vector<std::string>(argv, argv + argc);
}

} // namespace platform::system
