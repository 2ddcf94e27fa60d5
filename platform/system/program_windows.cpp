// Starting on Windows: the arguments from the UTF-16 command line (argv is
// in the system's code page, which cannot name every folder), a windowed
// program's output to the console it was started from, and that console
// set to show UTF-8 while the program runs; the program's own folder from
// its module's UTF-16 name.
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

std::string programFolder()
{
    // A name longer than the buffer comes back cut short: the buffer grows
    // until it holds the whole name, up to the longest name Windows allows.
    std::wstring name(MAX_PATH, L'\0');
    while (name.size() <= 32768) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0)
            return {};
        if (length < name.size()) {
            name.resize(length);
            const std::size_t slash = name.find_last_of(L"\\/");
            return slash == std::wstring::npos ? std::string() : toUtf8(std::wstring_view(name).substr(0, slash));
        }
        name.resize(name.size() * 2);
    }
    return {};
}

} // namespace platform::system
