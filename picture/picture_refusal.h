// How the reader ends a load it refuses: the status, the cause and the
// advice that goes with them. Every step of the reader refuses through
// here, so the advice for each status is chosen in one place.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "picture_status.h"

namespace orvanel {

// Whether the file was open when the load was refused.
enum class FileState { notOpened, opened };

// The advice for a refusal: a picture put where no file could be opened, a
// picture the reader does not take saved again as one it does, and a file
// cut short copied again whole. A file that opened but could not be read is
// made again: converting it would fail the same way.
constexpr PictureFix chooseFix(PictureStatus status, FileState file)
{
    switch (status) {
    case PictureStatus::cannotOpen:
        return file == FileState::notOpened ? PictureFix::putAFileThere : PictureFix::exportAgain;
    case PictureStatus::notAPicture: return PictureFix::saveAs24Bit;
    case PictureStatus::endsTooEarly: return PictureFix::saveAgainWhole;
    case PictureStatus::loaded: break;
    }
    return PictureFix::none;
}

// Ends the load with the status, its cause and its advice; the rows placed
// so far stay counted. Returns nullopt, for a step that gives nothing when
// it refuses.
inline std::nullopt_t refuse(PictureLoad& load, PictureStatus status, std::string cause,
                             FileState file = FileState::opened)
{
    load.status = status;
    load.cause = std::move(cause);
    load.fix = chooseFix(status, file);
    return std::nullopt;
}

// Refuses a file that is no picture of any kind the reader can name (empty,
// or starting with other bytes than a picture's): no tool can convert it,
// so the advice is to make it again.
inline std::nullopt_t refuseUnknown(PictureLoad& load, std::string cause)
{
    refuse(load, PictureStatus::notAPicture, std::move(cause));
    load.fix = PictureFix::exportAgain;
    return std::nullopt;
}

} // namespace orvanel
