// Starting on Windows: the arguments from the UTF-16 command line (argv is
// in the system's code page, which cannot name every folder), a windowed
// program's output to the console it was started from, and that console
// set to show UTF-8 while the program runs.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cstdlib>

#include "program.h"
#include "windows_text.h"

namespace platform::system {

namespace {

// The console's output code page before the program set UTF-8; 0 when it
// changed none.
UINT codePageBefore = 0;

bool usable(DWORD which)
{
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// A windowed program starts with no standard output or error: where it was
// started from a console, those become that console (a file or pipe it was
// given stays as it is).
void attachStartingConsole()
{
    if (usable(STD_OUTPUT_HANDLE) && usable(STD_ERROR_HANDLE))
        return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    if (!usable(STD_OUTPUT_HANDLE))
        std::freopen("CONOUT$", "w", stdout);
    if (!usable(STD_ERROR_HANDLE))
        std::freopen("CONOUT$", "w", stderr);
}

void restoreCodePage()
{
    if (codePageBefore != 0)
        SetConsoleOutputCP(codePageBefore);
}

} // namespace

std::vector<std::string> startProgram(int argc, char** argv)
{
    attachStartingConsole();
    if (const UINT current = GetConsoleOutputCP(); current != 0 && current != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
        codePageBefore = current;
        std::atexit(restoreCodePage);
    }
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr)
        return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i)
        arguments.push_back(toUtf8(wide[i]));
    LocalFree(wide);
    return arguments;
}

} // namespace platform::system
