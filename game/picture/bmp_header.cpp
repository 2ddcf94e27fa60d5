// Reading a BMP file's headers, palette and colour masks, every field
// treated as hostile: each read checked against the file's size first.
#include "bmp_header.h"

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

namespace orvanel {

namespace {

// The file header before the info header, and the info header sizes that
// change the layout.
constexpr std::uint64_t fileHeaderBytes = 14;
// Exactly 12 bytes selects the core layout with 16-bit size fields; sizes 13 to 15 are refused
// below.
constexpr std::uint32_t coreHeaderBytes = 12;
constexpr std::uint32_t shortestLongHeaderBytes = 16;
// The longer headers hold compression past 19 bytes and their own colour
// masks past 107.
constexpr std::uint32_t compressionFrom = 20;
// Offsets are counted from the info header's start: masks at 40 and alpha at 52, which are 54 and
// 66 in the file, as read from h below.
constexpr std::uint32_t headerMasksFrom = 108;
// Everything read from the headers lies in the file's first 70 bytes.
constexpr std::size_t headerFieldBytes = 70;
// The separate masks after a shorter header: red, green and blue.
constexpr std::size_t trailingMaskBytes = 12;

// The masks used unless the file gives its own.
constexpr std::uint32_t red555 = 0x7C00;
constexpr std::uint32_t green555 = 0x03E0;
constexpr std::uint32_t blue555 = 0x001F;
// The 8-bit-per-channel masks used for 24- and 32-bit pixels when the file gives no bit-field
// masks.
constexpr std::uint32_t red888 = 0xFF0000;
constexpr std::uint32_t green888 = 0x00FF00;
constexpr std::uint32_t blue888 = 0x0000FF;

// ORed over each palette entry's 24 colour bits, so every entry read from the file is fully
// opaque.
constexpr platform::Colour opaque = 0xFF000000;

// The first bytes of the facility's raw image dumps, which this reader does not take.
constexpr std::uint8_t rawDumpKindA = 0xFD;
constexpr std::uint8_t rawDumpKindB = 0xFE;

bool supportedBits(std::uint32_t bits)
{
    // Depths the reader decodes; a value such as 2 or 12 passes the earlier checks and is refused
    // only here.
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// What would load instead: a picture saved again, whole when it was cut short.
PictureFix fixFor(PictureStatus status)
{
    // Only notAPicture and endsTooEarly suggest a fix; a loaded picture or one that could not be
    // opened gets none.
    switch (status) {
    case PictureStatus::notAPicture: return PictureFix::saveAs24Bit;
    case PictureStatus::endsTooEarly: return PictureFix::saveAgainWhole;
    case PictureStatus::loaded:
    case PictureStatus::cannotOpen: break;
    }
    return PictureFix::none;
}

// Fills status, cause and fix together and yields nullopt, so each check in readBmpHeader is a
// single return.
std::nullopt_t refuse(PictureLoad& load, PictureStatus status, std::string cause)
{
    load.status = status;
    load.cause = std::move(cause);
    load.fix = fixFor(status);
    return std::nullopt;
}

// The other kinds of picture a modder may have saved under a .bmp name, by
// the bytes they start with.
struct OtherKind {
    std::string_view signature;
    std::size_t at; // where in the file it stands
    const char* name;
};
// Each signature is matched at its own offset; the one at 8 is why the first bytes fetched must
// reach at least 12.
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
        // A signature that would run past the bytes at hand is skipped, so a file of five bytes is
        // never read beyond its end.
        if (kind.at + kind.signature.size() > length)
            continue;
        // The char signature bytes are compared as unsigned values, so marks above 127 match the
        // file's bytes.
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
        return refuse(load, PictureStatus::notAPicture, "the file is empty");
    constexpr std::uint64_t sizeFieldEnd = fileHeaderBytes + 4;
    // Only 18 bytes are fetched, or the whole file when it is shorter: enough for the signature,
    // the other kinds' marks and the info header size at offset 14.
    const std::uint8_t* start = source.bytes(0, static_cast<std::size_t>(std::min(size, sizeFieldEnd)));
    // Offsets 8 to 11 hold the WebP mark.
    static_assert(sizeFieldEnd >= 12);
    // A null pointer means the source itself failed, so its own message becomes the cause.
    if (start == nullptr)
        return refuse(load, PictureStatus::cannotOpen, source.failure());
    // Checked before the other kinds and the signature, so these files get their own cause.
    if (start[0] == rawDumpKindA || start[0] == rawDumpKindB)
        return refuse(load, PictureStatus::notAPicture, "a raw image dump, which is not read");
    const auto startLength = static_cast<std::size_t>(std::min(size, sizeFieldEnd));
    if (const char* kind = otherKindOf(start, startLength))
        return refuse(load, PictureStatus::notAPicture, std::string(kind) + ", not a BMP");
    if (start[0] != 'B')
        return refuse(load, PictureStatus::notAPicture, "does not start with \"B\", so it is no BMP picture");
    // The size test keeps a one-byte file holding just "B" from reading start[1]; such a file goes
    // on to endsTooEarly.
    if (size >= 2 && start[1] != 'M')
        return refuse(load, PictureStatus::notAPicture, "the signature is not \"BM\"");
    if (size < sizeFieldEnd)
        return refuse(load, PictureStatus::endsTooEarly, "the file ends inside its header");
    BmpHeader header;
    header.pixelOffset = le32(start + 10);
    header.infoBytes = le32(start + 14);
    const std::uint32_t infoBytes = header.infoBytes;
    // For example, 40 or 124 passes, while 13 fails because it is neither the core size nor at
    // least 16.
    if (infoBytes != coreHeaderBytes && infoBytes < shortestLongHeaderBytes)
        return refuse(load, PictureStatus::notAPicture,
                      "info header size " + std::to_string(infoBytes) + " is not 12 or at least 16");
    // Computed in 64 bits, so a huge infoBytes cannot wrap around before it is compared with the
    // size.
    const std::uint64_t headerEnd = fileHeaderBytes + infoBytes;
    if (headerEnd > size)
        return refuse(load, PictureStatus::endsTooEarly, "the file ends inside its info header");

    // A copy of the fields, zero past the header's end.
    std::array<std::uint8_t, headerFieldBytes> h{};
    // At most 70 bytes are copied; a core header ends at 26, so the rest of h stays zero and later
    // fixed-offset reads see zeros, not bytes past the header.
    const auto fieldBytes = static_cast<std::size_t>(std::min<std::uint64_t>(headerEnd, headerFieldBytes));
    start = source.bytes(0, fieldBytes);
    if (start == nullptr)
        return refuse(load, PictureStatus::cannotOpen, source.failure());
    std::copy_n(start, fieldBytes, h.begin());

    const bool core = infoBytes == coreHeaderBytes;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t planes = 0;
    std::uint32_t bits = 0;
    if (core) {
        width = le16(&h[18]);
        height = le16(&h[20]);
        planes = le16(&h[22]);
        bits = le16(&h[24]);
    } else {
        // The cast to 32 bits restores the sign, so a negative height marks top-down rows.
        width = static_cast<std::int32_t>(le32(&h[18]));
        height = static_cast<std::int32_t>(le32(&h[22]));
        planes = le16(&h[26]);
        bits = le16(&h[28]);
    }
    // A 16-byte header stops before the compression field and counts as uncompressed.
    const std::uint32_t compression = infoBytes >= compressionFrom ? le32(&h[30]) : 0;
    // In 64 bits, so the lowest height negates safely.
    const std::uint64_t rows = static_cast<std::uint64_t>(height < 0 ? -height : height);
    // load is filled before the checks, so a refused file still reports what its header said.
    load.width = width;
    load.height = static_cast<std::int64_t>(rows);
    load.topDown = height < 0;
    load.bitsPerPixel = static_cast<int>(bits);
    // Clamped so that any 32-bit compression code fits the int field.
    load.compression = static_cast<int>(std::min<std::uint32_t>(compression, std::numeric_limits<std::int32_t>::max()));

    // Planes of 0 are accepted alongside 1.
    if (planes > 1)
        return refuse(load, PictureStatus::notAPicture, "planes is " + std::to_string(planes) + ", not 0 or 1");
    if (width <= 0)
        return refuse(load, PictureStatus::notAPicture, "width " + std::to_string(width) + " is not above 0");
    if (height == 0)
        return refuse(load, PictureStatus::notAPicture, "height is 0");
    if (compression > bitFields)
        return refuse(load, PictureStatus::notAPicture, "unknown compression " + std::to_string(compression));
    // Top-down rows are taken only uncompressed or with bit fields, never with run-length coding.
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
    if (header.pixelOffset == 0)
        return refuse(load, PictureStatus::notAPicture, "the pixel-data offset is 0");

    header.width = width;
    header.rows = rows;
    header.topDown = height < 0;
    header.bits = bits;
    header.compression = compression;
    // Pictures of 8 bits or fewer take a palette from the gap between the headers and the pixel
    // data, and return without masks.
    if (bits <= 8) {
        const std::uint64_t entryBytes = core ? 3 : 4;
        // Signed, so an offset inside the headers gives zero entries rather than a wrapped count.
        const std::int64_t room = static_cast<std::int64_t>(header.pixelOffset) - static_cast<std::int64_t>(headerEnd);
        // Capped by both the room and 2^bits: an 8-bit file with a 40-byte header and offset 1078
        // has room 1024, which is 256 four-byte entries; a 4-bit file with offset 118 has room 64,
        // which is 16 entries.
        const std::uint64_t entries =
            std::min<std::uint64_t>(room > 0 ? static_cast<std::uint64_t>(room) / entryBytes : 0,
                                    std::uint64_t{1} << bits);
        const std::uint64_t paletteBytes = entries * entryBytes;
        // headerEnd is already known to be at most size, so the subtraction cannot wrap.
        if (paletteBytes > size - headerEnd)
            return refuse(load, PictureStatus::endsTooEarly, "the file ends inside its palette");
        // Indices beyond the entries stored in the file decode to missingEntry.
        header.palette.fill(missingEntry);
        if (entries > 0) {
            const std::uint8_t* p = source.bytes(headerEnd, static_cast<std::size_t>(paletteBytes));
            if (p == nullptr)
                return refuse(load, PictureStatus::cannotOpen, source.failure());
            // Only three colour bytes are read from each entry; the fourth byte of a four-byte
            // entry is skipped.
            for (std::uint64_t i = 0; i < entries; ++i, p += entryBytes)
                header.palette[i] = opaque | le24(p);
        }
        return header;
    }
    header.redMask = bits == 16 ? red555 : red888;
    header.greenMask = bits == 16 ? green555 : green888;
    header.blueMask = bits == 16 ? blue555 : blue888;
    if (compression == bitFields) {
        // Long headers hold their masks inside h; shorter ones have them in the 12 bytes straight
        // after the header, fetched from the source.
        const std::uint8_t* m = &h[54];
        if (infoBytes < headerMasksFrom) {
            // headerEnd is at most size, so this cannot wrap; a 40-byte header with bit fields
            // needs file bytes 54 to 65.
            if (trailingMaskBytes > size - headerEnd)
                return refuse(load, PictureStatus::endsTooEarly, "the file ends inside its colour masks");
            m = source.bytes(headerEnd, trailingMaskBytes);
            if (m == nullptr)
                return refuse(load, PictureStatus::cannotOpen, source.failure());
        }
        header.redMask = le32(m);
        header.greenMask = le32(m + 4);
        header.blueMask = le32(m + 8);
    }
    // Only headers of 108 bytes or more carry an alpha mask; shorter ones get 0.
    header.alphaMask = infoBytes >= headerMasksFrom ? le32(&h[66]) : 0;
    return header;
}

} // namespace orvanel
