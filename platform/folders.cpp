// Folders through std::filesystem, with every name taken and given as UTF-8
// (on Windows a plain string would be read in the system's code page).
#include "folders.h"

#include <filesystem>
#include <system_error>

namespace platform {

namespace {

// Copies each byte unchanged into a u8string, so the path takes the name as UTF-8.
std::filesystem::path fromUtf8(const std::string& name)
{
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

std::string toUtf8(const std::filesystem::path& path)
{
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

} // namespace

PathKind pathKind(const std::string& name)
{
    std::error_code error;
    // The error_code overload throws nothing, so a lookup that fails, such as one refused
    // permission, reports missing. status follows links, so a broken link is missing too.
    const std::filesystem::file_status status = std::filesystem::status(fromUtf8(name), error);
    if (error || !std::filesystem::exists(status))
        return PathKind::missing;
    if (std::filesystem::is_directory(status))
        return PathKind::folder;
    if (std::filesystem::is_regular_file(status))
        return PathKind::file;
    return PathKind::other;
}

std::string folderOf(const std::string& name)
{
    const std::filesystem::path folder = fromUtf8(name).parent_path();
    // Example: "pics/a.bmp" gives "pics", while "a.bmp" has an empty parent and gives ".".
    return folder.empty() ? std::string(".") : toUtf8(folder);
}

std::string lastPart(const std::string& name)
{
    // A name ending in a separator, such as "pics/", has an empty filename and gives "".
    return toUtf8(fromUtf8(name).filename());
}

std::string enterFolder(const std::string& folder)
{
    std::error_code error;
    std::filesystem::current_path(fromUtf8(folder), error);
    return error ? error.message() : std::string();
}

std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // Stops at the first error and returns the names gathered so far; the iterator never yields
    // "." or "..".
    for (std::filesystem::directory_iterator entry(fromUtf8(folder), error), end; !error && entry != end;
         entry.increment(error))
        names.push_back(toUtf8(entry->path().filename()));
    return names;
}

} // namespace platform
