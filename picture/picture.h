// Reading the game's BMP pictures into images: the decoder over any bytes,
// and the load operations around it that open the file and hold the screen
// lock. A load ends loaded, cannotOpen, notAPicture or endsTooEarly (result
// codes 0, 2, 3 and 3).
//
// What the reader takes beyond the strict rules, and its choices where the
// rules leave them open:
//  - A file whose first bytes are the signature of a PNG, JPEG, GIF, WebP
//    or TIFF picture is named as such in the cause: notAPicture.
//  - Raw image dumps (first byte 0xFD or 0xFE) are named as such:
//    notAPicture.
//  - An empty file is notAPicture.
//  - The info header is 12 bytes (the core header) or of any size from 16
//    bytes on; other sizes are notAPicture. A field that a shorter header
//    does not hold whole counts as 0 (compression, below 20 bytes).
//  - Planes 0 counts as 1; more than 1 is notAPicture.
//  - A palette index past the entries the file's palette holds reads
//    0xFF000000, opaque black.
//  - A pixel-data offset that points into the info header means a palette of
//    0 entries; the rows are read from wherever the offset points.
//  - Compression 3 with 1, 4 or 8 bits per pixel is read as uncompressed
//    palette pixels; the masks are ignored. With 24 bits it is read as with
//    16 and 32: each channel by its mask.
//  - Where the masks of 16-, 24- and 32-bit pixels come from, by the info
//    header's size, with compression 3:
//      - up to 51 bytes (40 is the common one): red, green and blue are the
//        three values right after the header; no alpha mask;
//      - 52 to 55 bytes: red, green and blue are the header's own, at file
//        offsets 54, 58 and 62; no alpha mask;
//      - 56 bytes or more: all four are the header's own, alpha at file
//        offset 66.
//    Without compression 3 they are 5-5-5 for 16 bits and blue, green and
//    red bytes for 24 and 32, and only a header of 108 bytes or more gives
//    the alpha mask. Only 32-bit pixels take their alpha from the file; the
//    rest are opaque.
//  - A file missing only the padding after its last row is loaded.
//  - Run-length compressed pixels are read: compression 1 with 8 bits per
//    pixel and 2 with 4 bits, bottom row first, with every escape (end of
//    line, end of picture, a move, literal runs and their padding byte).
//    Pixels the runs skip keep what the image held (its magenta fill). A run
//    or move past the row's end or the picture's top is clipped, never
//    wrapped into the next row. Other bit counts with compression 1 or 2,
//    and compression 1 or 2 with rows stored top row first, are
//    notAPicture.
//  - A run-length file that ends before its end-of-picture mark is
//    endsTooEarly and keeps the pixels placed; what follows the mark is not
//    read.
//  - Bit counts other than 1, 4, 8, 16, 24 and 32 and a pixel-data offset of
//    0 are notAPicture.
//  - A directory, a device or a pipe is cannotOpen without being read, at
//    once.
//  - A file that ends inside its header, palette or masks is endsTooEarly
//    with no pixel changed.
//  - A read that fails partway is cannotOpen, keeping the rows placed before
//    it.
//  - A file that shrinks while it is read is read as far as it goes.
//  - Files above 64 MiB are read piece by piece: only the headers and the
//    rows that land in the image (for run-length pixels, everything up to
//    the end-of-picture mark, 64 KiB at a time), so memory stays small for
//    any size.
//  - An image whose pixels do not match its size takes no pixel.
//  - 32-bit pixels with the default masks and no alpha mask keep their
//    fourth byte unread; when it is not the same in every pixel placed, the
//    load says so (unreadAlphaVaries), for the advice to a modder.
//  - Each refusal carries its advice (PictureFix): putAFileThere for a file
//    that could not be opened, exportAgain for one that opened but could
//    not be read and for an empty file or one that is no picture of a kind
//    the reader can name, saveAs24Bit for the other notAPicture and
//    saveAgainWhole for endsTooEarly.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "file_source.h"
#include "picture_status.h"
#include "platform_types.h"

namespace orvanel {

// Decodes the BMP file in source into the existing image (the overlap of
// the two only). Takes no lock and makes no system call of its own.
PictureLoad decodePicture(platform::ByteSource& source, platform::Image& image);

// Loads the named BMP file into the existing image, decoding under the
// screen lock. The name is cut to 259 bytes; a file above wholeLimit bytes
// is read piece by piece.
PictureLoad loadPicture(const std::string& fileName, platform::Image& image,
                        std::uint64_t wholeLimit = platform::wholeReadLimit);

// The same from bytes already in memory.
PictureLoad loadPictureFromMemory(std::span<const std::uint8_t> file, platform::Image& image);

} // namespace orvanel
