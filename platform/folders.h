// Folders and files by UTF-8 name, the same on every system: what a name
// stands for, the folder a file is in, entering a folder, and the names a
// folder holds.
#pragma once

#include <string>
#include <vector>

namespace platform {

// What a name stands for when looked up.
enum class PathKind {
    missing, // nothing there, or a name the system cannot look up
    folder,
    file,  // a regular file (or a link to one)
    other, // a device, a pipe or the like
};

PathKind pathKind(const std::string& name);

// The folder a file's name is in: its name without the last part, "." for a
// bare name. Both slashes separate folders where the system takes both.
std::string folderOf(const std::string& name);

// The last part of a name: the file's own name without its folder.
std::string lastPart(const std::string& name);

// Makes the folder the working folder; "" on success, else the system's
// words for why not.
std::string enterFolder(const std::string& folder);

// The names of the files and folders in a folder, in no set order; empty
// when it cannot be read.
std::vector<std::string> namesIn(const std::string& folder);

} // namespace platform
