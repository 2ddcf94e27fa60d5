// The page's scene maker and scene check, one module the page keeps loaded
// and calls again: the game's own BMP reader for the pictures a modder
// gives, the checker's analysis of a scene (given as files, or as the
// pixels being painted), and the project's BMP writer for the scene to
// download. Each call answers in JSON; pixels and files stay in this
// module's memory until the next call of the same kind, where the answer
// points at them.
#include <emscripten/emscripten.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "analysis.h"
#include "bmp_writer.h"
#include "file_source.h"
#include "overlay.h"
#include "picture.h"
#include "picture_advice.h"
#include "platform_types.h"
#include "rules.h"

namespace orvanel::pictures {
namespace {

using platform::Colour;

// A picture larger than this in either direction, or in pixels, is not
// decoded whole: the page says so rather than run out of memory.
constexpr std::int64_t largestSide = 16384;
constexpr std::int64_t largestArea = 4096 * 4096;
constexpr Colour magenta = 0xFFFF00FFu; // a new image's fill (platform::createImage), kept where a load places nothing

// What the last call of each kind left for the page to read.
platform::Image decoded;                          // makerReadBmp: the picture at its own size
std::array<platform::Image, 2> checked;           // makerCheck*: the background and the mask as the game holds them
platform::Image overlay;                          // makerCheck*: the overlay of that check
std::array<std::vector<std::uint8_t>, 2> written; // makerWriteScene: background.bmp and mask.bmp
std::string answer;                               // the JSON of the last call

std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string number(std::int64_t value)
{
    return std::to_string(value);
}

std::string address(const void* p)
{
    return std::to_string(reinterpret_cast<std::uintptr_t>(p));
}

const char* fixName(PictureFix fix)
{
    switch (fix) {
    case PictureFix::saveAs24Bit: return "saveAs24Bit";
    case PictureFix::saveAgainWhole: return "saveAgainWhole";
    case PictureFix::putAFileThere: return "putAFileThere";
    case PictureFix::exportAgain: return "exportAgain";
    case PictureFix::none: break;
    }
    return "none";
}

// A load as the page reads it: the words the checker prints, and the
// header's fields.
std::string loadJson(const PictureLoad& load, bool isMask)
{
    return "{\"status\":" + quoted(inWords(load.status)) +
           ",\"loaded\":" + (load.status == PictureStatus::loaded ? "true" : "false") +
           ",\"cause\":" + quoted(load.cause) + ",\"fix\":\"" + fixName(load.fix) +
           "\",\"width\":" + number(load.width) + ",\"height\":" + number(load.height) +
           ",\"bitsPerPixel\":" + number(load.bitsPerPixel) + ",\"compression\":" + number(load.compression) +
           ",\"topDown\":" + (load.topDown ? "true" : "false") +
           ",\"unreadAlphaVaries\":" + (load.unreadAlphaVaries ? "true" : "false") +
           ",\"sizeEffect\":" + quoted(sizeEffect(load, isMask)) + "}";
}

std::string boxJson(const Box& box)
{
    return "[" + number(box.left) + "," + number(box.top) + "," + number(box.right) + "," + number(box.bottom) + "]";
}

// What is wrong with a loaded mask as a whole, in the order the checker's
// advice takes (maskAdvice): "unreadAlpha" (transparency the game does not
// see), "noHits", "mostHits" (more than half the screen scores: black and
// white swapped?), or "" for nothing.
const char* maskTrouble(const PictureLoad& load, const platform::Image& mask)
{
    if (load.status != PictureStatus::loaded)
        return "";
    if (load.unreadAlphaVaries)
        return "unreadAlpha";
    const std::int64_t hits = countHits(mask);
    if (hits == 0)
        return "noHits";
    if (hits * 2 > std::int64_t{screenWidth} * screenHeight)
        return "mostHits";
    return "";
}

// The check passes as the checker's does: both pictures loaded and a target
// in every zone.
bool passed(const PictureLoad& backgroundLoad, const PictureLoad& maskLoad, const MaskAnalysis& analysis)
{
    bool everyZone = true;
    for (const ZoneTargets& zone : analysis.zones)
        everyZone = everyZone && zone.hits > 0;
    return backgroundLoad.status == PictureStatus::loaded && maskLoad.status == PictureStatus::loaded && everyZone;
}

// The check of the scene in `checked`, with the loads that filled it: the
// rules it was measured by, per zone the targets and the point to click,
// per label its place and warnings, the mask's misleading pixels, and the
// overlay picture.
std::string checkJson(const PictureLoad& backgroundLoad, const PictureLoad& maskLoad)
{
    const platform::Image& background = checked[0];
    const platform::Image& mask = checked[1];
    const MaskAnalysis analysis = analyseMask(mask);
    const std::array<LabelCheck, zoneCount> labels = checkLabels(background, mask);
    overlay = drawOverlay(background, mask, analysis, labels);

    std::string json = "{\"screen\":[" + number(screenWidth) + "," + number(screenHeight) + "],\"zoneLimits\":[";
    for (std::size_t i = 0; i < zoneLimits.size(); ++i)
        json += (i > 0 ? "," : "") + number(zoneLimits[i]);
    json += "],\"hitColour\":" + number(hitColour) + ",\"nearBlackLimit\":" + number(nearBlackLimit) +
            ",\"labelText\":" + quoted(std::string(labelText)) + ",\"background\":" + loadJson(backgroundLoad, false) +
            ",\"mask\":" + loadJson(maskLoad, true) + ",\"zones\":[";
    for (std::size_t zone = 0; zone < analysis.zones.size(); ++zone) {
        const ZoneTargets& z = analysis.zones[zone];
        json += std::string(zone > 0 ? "," : "") + "{\"hits\":" + number(z.hits) + ",\"box\":" + boxJson(z.box) +
                ",\"click\":[" + number(z.clickX) + "," + number(z.clickY) + "],\"slack\":" + number(z.depth - 1) + "}";
    }
    json += "],\"labels\":[";
    for (std::size_t zone = 0; zone < labels.size(); ++zone) {
        const LabelCheck& label = labels[zone];
        json += std::string(zone > 0 ? "," : "") + "{\"cell\":" + boxJson(label.cell) +
                ",\"groundBrightness\":" + number(label.groundBrightness) +
                ",\"darkGround\":" + (label.darkGround ? "true" : "false") +
                ",\"distanceToTargets\":" + number(label.distanceToTargets) +
                ",\"farFromTargets\":" + (label.farFromTargets ? "true" : "false") + "}";
    }
    json += "],\"darkGroundLimit\":" + number(darkGroundLimit) +
            ",\"farFromTargetsLimit\":" + number(farFromTargetsLimit) + ",\"nearBlack\":" + number(analysis.nearBlack) +
            ",\"translucentBlack\":" + number(analysis.translucentBlack) + ",\"maskTrouble\":\"" +
            maskTrouble(maskLoad, mask) +
            "\",\"passed\":" + (passed(backgroundLoad, maskLoad, analysis) ? "true" : "false") + ",\"images\":[" +
            address(background.pixels.data()) + "," + address(mask.pixels.data()) +
            "],\"overlay\":" + address(overlay.pixels.data()) + "}";
    return json;
}

platform::Image magentaScreen()
{
    return {screenWidth, screenHeight,
            platform::ImagePixels(std::vector<Colour>(static_cast<std::size_t>(screenWidth) * screenHeight, magenta))};
}

// A file given to the check: loaded into a fresh magenta image as the game
// loads it; a size below 0 stands for a file that is not there.
PictureLoad loadAsGame(const std::uint8_t* bytes, int size, platform::Image& image)
{
    image = magentaScreen();
    if (size < 0) {
        PictureLoad missing;
        missing.cause = "no such file";
        missing.fix = PictureFix::putAFileThere;
        return missing;
    }
    platform::MemorySource source(std::span<const std::uint8_t>(bytes, static_cast<std::size_t>(size)));
    return decodePicture(source, image);
}

// The load of a picture the page made at the screen's size.
PictureLoad paintedLoad()
{
    PictureLoad load;
    load.status = PictureStatus::loaded;
    load.width = screenWidth;
    load.height = screenHeight;
    load.bitsPerPixel = 24;
    return load;
}

} // namespace
} // namespace orvanel::pictures

using namespace orvanel;
using namespace orvanel::pictures;

// Decodes a BMP at its own size with the game's reader: its header first,
// into one pixel, then the whole. The answer holds the load and, when any
// row was placed, where its 0xAARRGGBB pixels are.
extern "C" EMSCRIPTEN_KEEPALIVE const char* makerReadBmp(const std::uint8_t* bytes, std::size_t size)
{
    const std::span<const std::uint8_t> file(bytes, size);
    platform::Image probe{1, 1, platform::ImagePixels(std::vector<Colour>(1, magenta))};
    platform::MemorySource header(file);
    PictureLoad load = decodePicture(header, probe);
    decoded = {};
    const bool hasRows = load.status == PictureStatus::loaded || load.status == PictureStatus::endsTooEarly;
    const bool fits = load.width > 0 && load.height > 0 && load.width <= largestSide && load.height <= largestSide &&
                      load.width * load.height <= largestArea;
    if (hasRows && fits) {
        decoded = {static_cast<int>(load.width), static_cast<int>(load.height),
                   platform::ImagePixels(
                       std::vector<Colour>(static_cast<std::size_t>(load.width * load.height), magenta))};
        platform::MemorySource source(file);
        load = decodePicture(source, decoded);
        if (load.rowsPlaced == 0)
            decoded = {};
    }
    answer = "{\"load\":" + loadJson(load, false) + ",\"tooLarge\":" + (hasRows && !fits ? "true" : "false") +
             ",\"pixels\":" + (decoded.pixels.empty() ? "0" : address(decoded.pixels.data())) + "}";
    return answer.c_str();
}

// Checks a scene given as its two files (a size below 0: no such file).
extern "C" EMSCRIPTEN_KEEPALIVE const char* makerCheckFiles(const std::uint8_t* background, int backgroundSize,
                                                            const std::uint8_t* mask, int maskSize)
{
    const PictureLoad backgroundLoad = loadAsGame(background, backgroundSize, checked[0]);
    const PictureLoad maskLoad = loadAsGame(mask, maskSize, checked[1]);
    answer = checkJson(backgroundLoad, maskLoad);
    return answer.c_str();
}

// Checks a scene given as its two 720 x 480 images of 0xAARRGGBB pixels,
// as the game would hold them.
extern "C" EMSCRIPTEN_KEEPALIVE const char* makerCheckPixels(const Colour* background, const Colour* mask)
{
    const std::size_t count = static_cast<std::size_t>(screenWidth) * screenHeight;
    checked[0] = {screenWidth, screenHeight,
                  platform::ImagePixels(std::vector<Colour>(background, background + count))};
    checked[1] = {screenWidth, screenHeight, platform::ImagePixels(std::vector<Colour>(mask, mask + count))};
    answer = checkJson(paintedLoad(), paintedLoad());
    return answer.c_str();
}

// Writes the scene's two files: the background as a 24-bit BMP and the
// mask as a 1-bit one of pure black (the mask's hit colour) and white.
extern "C" EMSCRIPTEN_KEEPALIVE const char* makerWriteScene(const Colour* background, const Colour* mask)
{
    bmp::BmpLayout layout;
    layout.width = screenWidth;
    layout.height = screenHeight;
    layout.pixelsPerMetre = 2835;
    const auto at = [](std::int64_t x, std::int64_t y) {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(screenWidth) + static_cast<std::size_t>(x);
    };
    written[0] = bmp::makeBmp(layout, [&](std::int64_t x, std::int64_t y) { return background[at(x, y)] & 0xFFFFFFu; });
    layout.bitsPerPixel = 1;
    layout.palette = {0x000000, 0xFFFFFF};
    written[1] =
        bmp::makeBmp(layout, [&](std::int64_t x, std::int64_t y) { return mask[at(x, y)] == hitColour ? 0u : 1u; });
    answer = "{\"background\":[" + address(written[0].data()) + "," +
             number(static_cast<std::int64_t>(written[0].size())) + "],\"mask\":[" + address(written[1].data()) + "," +
             number(static_cast<std::int64_t>(written[1].size())) + "]}";
    return answer.c_str();
}

// Makes the mask of the last check pure: its pixels that look black but
// never score become the hit colour (toBlack) or white. The answer is the
// check of the mended scene.
extern "C" EMSCRIPTEN_KEEPALIVE const char* makerMendMask(int toBlack)
{
    for (Colour& c : checked[1].pixels)
        if (c != hitColour && ((c & 0xFFFFFFu) == 0 || looksBlack(c)))
            c = toBlack != 0 ? hitColour : 0xFFFFFFFFu;
    answer = checkJson(paintedLoad(), paintedLoad());
    return answer.c_str();
}

// The rules the page paints by: the screen's size and the colour that
// scores, as the game has them.
extern "C" EMSCRIPTEN_KEEPALIVE const char* makerRules()
{
    answer = "{\"screen\":[" + number(screenWidth) + "," + number(screenHeight) +
             "],\"hitColour\":" + number(hitColour) + "}";
    return answer.c_str();
}
