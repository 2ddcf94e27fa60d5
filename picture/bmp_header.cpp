// Reading a BMP file's headers, palette and colour masks, every field
// treated as hostile: each read checked against the file's size first.
#include "bmp_header.h"

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>

#include "picture_refusal.h"

namespace orvanel {

namespace {

// The file header before the info header, and the info header sizes that
// change the layout.
constexpr std::uint64_t fileHeaderBytes = 14;
constexpr std::uint32_t coreHeaderBytes = 12;
constexpr std::uint32_t shortestLongHeaderBytes = 16;
// An info header of 52 bytes or more holds its own red, green and blue
// masks (from 56 bytes on its alpha mask too), which compression 3 uses;
// from 108 bytes on its alpha mask counts whatever the compression.
constexpr std::uint32_t headerMasksFrom = 52;
constexpr std::uint32_t alphaWithoutBitFieldsFrom = 108;
// Every header field read lies in the file's first 70 bytes.
constexpr std::size_t headerFieldBytes = 70;
// The separate masks after a shorter header: red, green and blue.
constexpr std::size_t trailingMaskBytes = 12;

// First bytes of raw image dumps, which are named as such and refused.
constexpr std::uint8_t rawDumpKindA = 0xFD;
constexpr std::uint8_t rawDumpKindB = 0xFE;

bool supportedBits(std::uint32_t bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Header bytes read field after field in file order. A field that does not
// fit in the bytes reads as 0: the header is too short to hold it.
class FieldCursor {
public:
    FieldCursor(const std::uint8_t* bytes, std::size_t length) : bytes_(bytes), length_(length) {}

    std::uint32_t u16() { return take(2); }
    std::uint32_t u32() { return take(4); }
    std::int32_t i32() { return static_cast<std::int32_t>(take(4)); }
    void skip(std::size_t count) { at_ += count; }

private:
    std::uint32_t take(std::size_t count)
    {
        std::uint32_t value = 0;
        if (at_ <= length_ && count <= length_ - at_)
            value = count == 2 ? le16(bytes_ + at_) : le32(bytes_ + at_);
        at_ += count;
        return value;
    }

    const std::uint8_t* bytes_;
    std::size_t length_; // bytes the header holds
    std::size_t at_ = 0; // the next field's offset
};

// The header fields the reader uses, under their names.
struct HeaderFields {
    std::uint32_t pixelOffset = 0;
    std::uint32_t infoBytes = 0; // the info header size S
    std::int64_t width = 0;
    std::int64_t height = 0; // negative: rows stored top row first
    std::uint32_t planes = 0;
    std::uint32_t bits = 0;
    std::uint32_t compression = 0;
    ChannelMasks masks; // the header's own, at file offsets 54 to 69
};

// Reads the fields from the file's first bytes, the info header's size
// already checked to be 12 or at least 16.
HeaderFields readFields(FieldCursor in)
{
    HeaderFields f;
    in.skip(2 + 4 + 4); // the signature, the file size and two reserved fields
    f.pixelOffset = in.u32();
    f.infoBytes = in.u32();
    if (f.infoBytes == coreHeaderBytes) {
        f.width = in.u16();
        f.height = in.u16();
        f.planes = in.u16();
        f.bits = in.u16();
        return f;
    }
    f.width = in.i32();
    f.height = in.i32();
    f.planes = in.u16();
    f.bits = in.u16();
    f.compression = in.u32();
    in.skip(4 + 4 + 4 + 4 + 4); // image size, resolution across and down, colours used and important
    f.masks.red = in.u32();
    f.masks.green = in.u32();
    f.masks.blue = in.u32();
    f.masks.alpha = in.u32();
    return f;
}

// The other kinds of picture a modder may have saved under a .bmp name, by
// the bytes they start with.
struct OtherKind {
    std::string_view signature;
    std::size_t at; // where in the file it stands
    const char* name;
};
constexpr OtherKind otherKinds[] = {
    {"\x89PNG\r\n\x1a\n", 0, "a PNG picture"},
    {"\xff\xd8\xff", 0, "a JPEG picture"},
    {"GIF87a", 0, "a GIF picture"},
    {"GIF89a", 0, "a GIF picture"},
    {"WEBP", 8, "a WebP picture"},
    {std::string_view("II*\0", 4), 0, "a TIFF picture"},
    {std::string_view("MM\0*", 4), 0, "a TIFF picture"},
};

// The kind of picture the first bytes name, or nullptr.
const char* otherKindOf(const std::uint8_t* start, std::size_t length)
{
    for (const OtherKind& kind : otherKinds) {
        if (kind.at + kind.signature.size() > length)
            continue;
        if (std::equal(kind.signature.begin(), kind.signature.end(), start + kind.at,
                       [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }))
            return kind.name;
    }
    return nullptr;
}

} // namespace

std::optional<BmpHeader> readBmpHeader(platform::ByteSource& source, PictureLoad& load)
{
    const std::uint64_t size = source.size();
    if (size == 0)
        return refuseUnknown(load, "the file is empty");
    constexpr std::uint64_t sizeFieldEnd = fileHeaderBytes + 4;
    const auto startLength = static_cast<std::size_t>(std::min(size, sizeFieldEnd));
    const std::uint8_t* start = source.bytes(0, startLength);
    // Offsets 8 to 11 hold the WebP mark.
    static_assert(sizeFieldEnd >= 12);
    if (start == nullptr)
        return refuse(load, PictureStatus::cannotOpen, source.failure());
    if (start[0] == rawDumpKindA || start[0] == rawDumpKindB)
        return refuseUnknown(load, "a raw image dump, which is not read");
    if (const char* kind = otherKindOf(start, startLength))
        return refuse(load, PictureStatus::notAPicture, std::string(kind) + ", not a BMP");
    if (start[0] != 'B')
        return refuseUnknown(load, "does not start with \"B\", so it is no BMP picture");
    if (size >= 2 && start[1] != 'M')
        return refuseUnknown(load, "the signature is not \"BM\"");
    if (size < sizeFieldEnd)
        return refuse(load, PictureStatus::endsTooEarly, "the file ends inside its header");
    const std::uint32_t infoBytes = le32(start + fileHeaderBytes);
    if (infoBytes != coreHeaderBytes && infoBytes < shortestLongHeaderBytes)
        return refuse(load, PictureStatus::notAPicture,
                      "info header size " + std::to_string(infoBytes) + " is not 12 or at least 16");
    const std::uint64_t headerEnd = fileHeaderBytes + infoBytes;
    if (headerEnd > size)
        return refuse(load, PictureStatus::endsTooEarly, "the file ends inside its info header");

    const auto fieldBytes = static_cast<std::size_t>(std::min<std::uint64_t>(headerEnd, headerFieldBytes));
    start = source.bytes(0, fieldBytes);
    if (start == nullptr)
        return refuse(load, PictureStatus::cannotOpen, source.failure());
    const HeaderFields fields = readFields(FieldCursor(start, fieldBytes));
    const std::int64_t width = fields.width;
    const std::int64_t height = fields.height;
    const std::uint32_t bits = fields.bits;
    const std::uint32_t compression = fields.compression;
    // In 64 bits, so the lowest height negates safely.
    const std::uint64_t rows = static_cast<std::uint64_t>(height < 0 ? -height : height);
    load.width = width;
    load.height = static_cast<std::int64_t>(rows);
    load.topDown = height < 0;
    load.bitsPerPixel = static_cast<int>(bits);
    load.compression = static_cast<int>(std::min<std::uint32_t>(compression, std::numeric_limits<std::int32_t>::max()));

    if (fields.planes > 1)
        return refuse(load, PictureStatus::notAPicture, "planes is " + std::to_string(fields.planes) + ", not 0 or 1");
    if (width <= 0)
        return refuse(load, PictureStatus::notAPicture, "width " + std::to_string(width) + " is not above 0");
    if (height == 0)
        return refuse(load, PictureStatus::notAPicture, "height is 0");
    if (compression > bitFields)
        return refuse(load, PictureStatus::notAPicture, "unknown compression " + std::to_string(compression));
    if (height < 0 && compression != noCompression && compression != bitFields)
        return refuse(load, PictureStatus::notAPicture,
                      "top-down rows with compression " + std::to_string(compression));
    if (bits > 32)
        return refuse(load, PictureStatus::notAPicture, std::to_string(bits) + " bits per pixel is more than 32");
    if (compression == runLength8 && bits != 8)
        return refuse(load, PictureStatus::notAPicture,
                      "run-length compression 1 is for 8-bit pixels, not " + std::to_string(bits) + "-bit");
    if (compression == runLength4 && bits != 4)
        return refuse(load, PictureStatus::notAPicture,
                      "run-length compression 2 is for 4-bit pixels, not " + std::to_string(bits) + "-bit");
    if (!supportedBits(bits))
        return refuse(load, PictureStatus::notAPicture, std::to_string(bits) + " bits per pixel is not read");
    if (fields.pixelOffset == 0)
        return refuse(load, PictureStatus::notAPicture, "the pixel-data offset is 0");

    BmpHeader header;
    header.pixelOffset = fields.pixelOffset;
    header.infoBytes = infoBytes;
    header.width = width;
    header.rows = rows;
    header.topDown = height < 0;
    header.bits = bits;
    header.compression = compression;
    if (bits <= 8) {
        const std::uint64_t entryBytes = infoBytes == coreHeaderBytes ? 3 : 4;
        const std::int64_t room = static_cast<std::int64_t>(header.pixelOffset) - static_cast<std::int64_t>(headerEnd);
        const std::uint64_t entries =
            std::min<std::uint64_t>(room > 0 ? static_cast<std::uint64_t>(room) / entryBytes : 0,
                                    std::uint64_t{1} << bits);
        const std::uint64_t paletteBytes = entries * entryBytes;
        if (paletteBytes > size - headerEnd)
            return refuse(load, PictureStatus::endsTooEarly, "the file ends inside its palette");
        header.palette.fill(missingEntry);
        if (entries > 0) {
            const std::uint8_t* p = source.bytes(headerEnd, static_cast<std::size_t>(paletteBytes));
            if (p == nullptr)
                return refuse(load, PictureStatus::cannotOpen, source.failure());
            for (std::uint64_t i = 0; i < entries; ++i, p += entryBytes)
                header.palette[i] = opaque | le24(p);
        }
        return header;
    }

    // The masks: the defaults; with compression 3 the header's own, or the
    // separate ones after a header too short to hold them; and the alpha
    // mask of a header long enough, whatever the compression.
    header.masks = bits == 16 ? masks555 : masks888;
    if (compression == bitFields && infoBytes >= headerMasksFrom) {
        header.masks = fields.masks;
    } else if (compression == bitFields) {
        if (trailingMaskBytes > size - headerEnd)
            return refuse(load, PictureStatus::endsTooEarly, "the file ends inside its colour masks");
        const std::uint8_t* m = source.bytes(headerEnd, trailingMaskBytes);
        if (m == nullptr)
            return refuse(load, PictureStatus::cannotOpen, source.failure());
        FieldCursor trailing(m, trailingMaskBytes);
        header.masks.red = trailing.u32();
        header.masks.green = trailing.u32();
        header.masks.blue = trailing.u32();
        header.masks.alpha = 0;
    }
    if (infoBytes >= alphaWithoutBitFieldsFrom)
        header.masks.alpha = fields.masks.alpha;
    return header;
}

} // namespace orvanel
