// Files through Win32: the UTF-8 name as UTF-16 (a folder under
// C:\Users\José opens whatever the system's code page), CreateFileW, and
// ReadFile at an offset. Both "/" and "\" separate folders.
#include <windows.h>

#include "system_file.h"
#include "windows_text.h"

namespace platform::system {

namespace {

class WindowsFile final : public SystemFile {
public:
    WindowsFile(HANDLE handle, std::uint64_t size) : handle_(handle), size_(size) {}
    ~WindowsFile() override { CloseHandle(handle_); }
    WindowsFile(const WindowsFile&) = delete;
    WindowsFile& operator=(const WindowsFile&) = delete;

    std::uint64_t size() const override { return size_; }
    std::int64_t readAt(std::uint64_t offset, std::uint8_t* to, std::size_t length) override
    {
        // ReadFile takes at most 4 GiB - 1 at once; the caller asks again for the rest.
        const DWORD asked = length > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<DWORD>(length);
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD got = 0;
        if (ReadFile(handle_, to, asked, &got, &at))
            return got;
        const DWORD error = GetLastError();
        if (error == ERROR_HANDLE_EOF)
            return 0;
        failure_ = systemMessage(error);
        return -1;
    }
    std::string failure() const override { return failure_; }

private:
    HANDLE handle_;       // the open file
    std::uint64_t size_;  // its size when opened
    std::string failure_; // why the last read failed
};

OpenedSystemFile refused(std::string why)
{
    return {nullptr, std::move(why)};
}

} // namespace

OpenedSystemFile openSystemFile(const std::string& name)
{
    std::wstring wide;
    if (!toUtf16(name, wide))
        return refused("the name is not UTF-8 text");
    // Opening a folder needs backup semantics; it is then refused by name
    // rather than with the access denied it would otherwise give.
    const HANDLE handle =
        CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return refused(systemMessage(GetLastError()));
    BY_HANDLE_FILE_INFORMATION info{};
    const bool described = GetFileInformationByHandle(handle, &info) != 0;
    const DWORD error = GetLastError();
    const bool disk = GetFileType(handle) == FILE_TYPE_DISK;
    if (!disk || !described || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        CloseHandle(handle);
        // Consoles, devices and pipes have no size to trust and may never end.
        if (!disk)
            return refused("it is not a regular file");
        if (!described)
            return refused(systemMessage(error));
        return refused("it is a directory");
    }
    const std::uint64_t size = static_cast<std::uint64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
    return {std::make_unique<WindowsFile>(handle, size), {}};
}

} // namespace platform::system
