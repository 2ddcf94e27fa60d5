// How a picture load ended and what it found out: the result the game,
// the picture checker and every step of the reader share. A header of its
// own at the bottom of the reader, so its steps take the result without the
// load operations of picture.h.
#pragma once

#include <cstdint>
#include <string>

namespace orvanel {

// How a load ended.
enum class PictureStatus {
    loaded,       // every visible pixel placed
    cannotOpen,   // the file could not be opened or read
    notAPicture,  // not a BMP this reader takes; no pixel changed
    endsTooEarly, // the file ends before its last pixel row (or end-of-picture mark); what came before stays
};

// What would make a refused file load, where something would.
enum class PictureFix {
    none,
    saveAs24Bit,    // save or export the picture again as a 24-bit BMP
    saveAgainWhole, // the file is cut short: copy or export it again in full
    putAFileThere,  // no readable file of that name: put a BMP picture there
    exportAgain,    // the file holds no picture anything could convert: make it again
};

// What a load found out, for the game and for the picture checker.
struct PictureLoad {
    PictureStatus status = PictureStatus::cannotOpen;
    std::string cause;                 // why it failed, in a few words; empty when loaded
    PictureFix fix = PictureFix::none; // what would load instead
    std::int64_t width = 0;            // as the header says, 0 when not read
    std::int64_t height = 0;           // row count, always positive; see topDown
    bool topDown = false;              // rows stored top row first (negative height)
    int bitsPerPixel = 0;
    int compression = 0;
    int rowsPlaced = 0; // image rows written
    // 32-bit pixels read without alpha (the file gives no alpha mask) whose
    // fourth bytes are not all alike: an alpha the file's maker meant, which
    // the game does not see.
    bool unreadAlphaVaries = false;
};

// The result code of the load: 0 loaded, 2 cannot be opened, 3 otherwise.
int resultCode(PictureStatus status);

// The result as a player reads it: "loaded", "cannot be opened", "not a
// picture the game reads" or "ends too early".
const char* inWords(PictureStatus status);

} // namespace orvanel
