// Opening and reading files for the picture reader: one whole read for a
// file of ordinary size, reads at offsets for a larger one. The system's
// part, opening and reading at an offset, is in system/.
#include "file_source.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "system/system_file.h"

namespace platform {

namespace {

using system::SystemFile;

// Reads exactly length bytes at offset; false on a failure or an early end
// (the file shrank), with why in failure.
bool readExactly(SystemFile& file, std::uint64_t offset, std::uint8_t* to, std::size_t length, std::string& failure)
{
    while (length > 0) {
        const std::int64_t got = file.readAt(offset, to, length);
        if (got <= 0) {
            failure = got < 0 ? file.failure() : std::string("the file shrank");
            return false;
        }
        to += got;
        offset += static_cast<std::uint64_t>(got);
        length -= static_cast<std::size_t>(got);
    }
    return true;
}

// A whole file read into memory it owns.
class WholeFileSource final : public ByteSource {
public:
    WholeFileSource(std::unique_ptr<std::uint8_t[]> bytes, std::size_t size)
        : bytes_(std::move(bytes)), view_(std::span<const std::uint8_t>(bytes_.get(), size))
    {
    }
    std::uint64_t size() const override { return view_.size(); }
    const std::uint8_t* bytes(std::uint64_t offset, std::size_t length) override { return view_.bytes(offset, length); }

private:
    std::unique_ptr<std::uint8_t[]> bytes_; // what the read got
    MemorySource view_;                     // over bytes_
};

// A large file, read at offsets as asked.
class PieceFileSource final : public ByteSource {
public:
    explicit PieceFileSource(std::unique_ptr<SystemFile> file) : file_(std::move(file)) {}
    std::uint64_t size() const override { return file_->size(); }
    const std::uint8_t* bytes(std::uint64_t offset, std::size_t length) override
    {
        const std::uint64_t size = file_->size();
        if (offset > size || length > size - offset)
            return nullptr;
        // Readers ask for headers, rows and bounded pieces, so this stays small.
        if (buffer_.size() < length)
            buffer_.resize(length);
        std::string why;
        if (!readExactly(*file_, offset, buffer_.data(), length, why)) {
            failure_ = "reading failed at byte " + std::to_string(offset) + ": " + why;
            return nullptr;
        }
        return buffer_.data();
    }
    std::string failure() const override { return failure_; }

private:
    std::unique_ptr<SystemFile> file_; // the open file
    std::vector<std::uint8_t> buffer_; // the piece last read
    std::string failure_;              // why the last read failed
};

} // namespace

const std::uint8_t* MemorySource::bytes(std::uint64_t offset, std::size_t length)
{
    if (offset > bytes_.size() || length > bytes_.size() - offset)
        return nullptr;
    return bytes_.data() + offset;
}

OpenedFile openFileSource(const std::string& fileName, std::uint64_t wholeLimit)
{
    const std::string name = fileName.substr(0, std::min(fileName.size(), maxFileNameBytes));
    system::OpenedSystemFile opened = system::openSystemFile(name);
    if (opened.file == nullptr)
        return OpenedFile{nullptr, std::move(opened.failure)};
    SystemFile& file = *opened.file;
    const std::uint64_t size = file.size();
    if (size > wholeLimit)
        return OpenedFile{std::make_unique<PieceFileSource>(std::move(opened.file)), {}};

    // Not zero-filled: every byte used is one read from the file. (new[]
    // rather than make_unique_for_overwrite, which the web build's libc++
    // lacks.)
    std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[static_cast<std::size_t>(size)]);
    std::size_t got = 0;
    while (got < size) {
        const std::int64_t n = file.readAt(got, bytes.get() + got, static_cast<std::size_t>(size) - got);
        if (n < 0)
            return OpenedFile{nullptr, "reading failed: " + file.failure()};
        // A file that shrank since its size was taken is what is there now.
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return OpenedFile{std::make_unique<WholeFileSource>(std::move(bytes), got), {}};
}

std::string workingFolder()
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    if (error)
        return ".";
    const std::u8string utf8 = folder.u8string();
    return std::string(utf8.begin(), utf8.end());
}

} // namespace platform
