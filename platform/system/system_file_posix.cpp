// Files through POSIX: open without blocking, fstat, pread.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "system_file.h"

namespace platform::system {

namespace {

std::string errnoText(int error)
{
    return std::system_category().message(error);
}

class PosixFile final : public SystemFile {
public:
    PosixFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    ~PosixFile() override { ::close(fd_); }
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;

    std::uint64_t size() const override { return size_; }
    std::int64_t readAt(std::uint64_t offset, std::uint8_t* to, std::size_t length) override
    {
        for (;;) {
            const ssize_t got = ::pread(fd_, to, length, static_cast<off_t>(offset));
            if (got >= 0)
                return got;
            if (errno != EINTR) {
                failure_ = errnoText(errno);
                return -1;
            }
        }
    }
    std::string failure() const override { return failure_; }

private:
    int fd_;              // the open file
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
    // Non-blocking, so a named pipe cannot hold the caller up at the open.
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return refused(errnoText(errno));
    struct stat info {};
    const bool statted = ::fstat(fd, &info) == 0;
    const int statError = errno;
    if (!statted || !S_ISREG(info.st_mode)) {
        ::close(fd);
        if (!statted)
            return refused(errnoText(statError));
        // Devices and pipes have no size to trust and may never end.
        return refused(S_ISDIR(info.st_mode) ? "it is a directory" : "it is not a regular file");
    }
    return {std::make_unique<PosixFile>(fd, static_cast<std::uint64_t>(info.st_size)), {}};
}

} // namespace platform::system
