// Starting on POSIX: the arguments are the bytes given, UTF-8 by convention,
// and standard error is wherever the program was started from. The
// program's own file is the one Linux links from /proc/self/exe.
#include <filesystem>
#include <system_error>

#include "program.h"

namespace platform::system {

std::vector<std::string> startProgram(int argc, char** argv)
{
    return std::vector<std::string>(argv, argv + argc);
}

std::string programFolder()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !program.is_absolute())
        return {};
    return program.parent_path().string();
}

} // namespace platform::system
