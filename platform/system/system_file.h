// A file opened for reading through the operating system, one of its own
// for each (system_file_posix.cpp, system_file_windows.cpp): what the file
// source needs and standard C++ cannot do safely, namely opening without
// waiting on a pipe, refusing what is not a regular file before reading it,
// a UTF-8 name whatever the system's own encoding, and reads at an offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform::system {

class SystemFile {
public:
    virtual ~SystemFile() = default;
    // The size when it was opened.
    virtual std::uint64_t size() const = 0;
    // Reads up to length bytes at offset into `to`: how many it read, 0 at
    // the end of the file, -1 on a failure (see failure()).
    virtual std::int64_t readAt(std::uint64_t offset, std::uint8_t* to, std::size_t length) = 0;
    // Why the last read failed, in the system's words.
    virtual std::string failure() const = 0;
};

// An opened file, or why it could not be opened.
struct OpenedSystemFile {
    std::unique_ptr<SystemFile> file; // nullptr on failure
    std::string failure;              // why, when file is nullptr
};

// Opens the file of the UTF-8 name, relative to the working folder, for
// reading. Never waits (a named pipe cannot hold the caller up); a folder
// ("it is a directory"), a device or a pipe ("it is not a regular file") is
// refused without being read.
OpenedSystemFile openSystemFile(const std::string& name);

} // namespace platform::system
