// The picture reader: every kind of BMP it takes and what each loads to,
// the files it refuses and why, run-length and cut-short files, GIMP's
// exports and BMP Suite files. Loading from files: picture_file_test.cpp.
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "bmp_writer.h"
#include "picture.h"
#include "picture_fixture.h"
#include "platform.h"
#include "platform_state.h"
#include "windowless.h"

namespace orvanel {
namespace {

using namespace orvanel::testing;
using bmp::BmpLayout;
using bmp::makeBmp;
using platform::Colour;
using namespace std::string_view_literals;

// ---- good files ----

struct GoodCase {
    const char* name;
    BmpLayout layout;
    bmp::PixelSource pixel;
    Expected want; // at picture (x, y)
    std::function<void(Bytes&)> patch = nullptr;
};

// Palettes whose entries all differ, with the reserved byte left 0.
std::vector<std::uint32_t> rampPalette(int entries)
{
    std::vector<std::uint32_t> palette;
    for (int i = 0; i < entries; ++i)
        palette.push_back(rgbAt(i, 1000 + i));
    return palette;
}

// 5- and 6-bit channel values with their 8-bit results.
constexpr std::uint32_t five[] = {0, 1, 15, 16, 31};
constexpr std::uint32_t fiveWide[] = {0, 8, 123, 132, 255};
constexpr std::uint32_t six[] = {0, 1, 17, 32, 63};
constexpr std::uint32_t sixWide[] = {0, 4, 69, 130, 255};

std::size_t pick(std::int64_t v)
{
    return static_cast<std::size_t>(v % 5);
}

BmpLayout withPalette(BmpLayout layout, const std::vector<std::uint32_t>& palette)
{
    layout.palette = palette;
    return layout;
}

std::vector<GoodCase> goodCases()
{
    const auto pal2 = rampPalette(2);
    const auto pal16 = rampPalette(16);
    const auto pal256 = rampPalette(256);
    std::vector<GoodCase> cases;

    const auto fromPalette = [](std::vector<std::uint32_t> palette, std::function<std::uint32_t(int, int)> index) {
        return std::pair<bmp::PixelSource, Expected>{[index](std::int64_t x, std::int64_t y) {
                                                         return index(static_cast<int>(x), static_cast<int>(y));
                                                     },
                                                     [palette, index](int x, int y) {
                                                         return opaqueBlack | palette[index(x, y)];
                                                     }};
    };
    {
        // 13 columns: the last byte of each row is partly used.
        auto [pixel, want] = fromPalette(pal2, [](int x, int y) { return (x + 2 * y) % 3 == 0 ? 1u : 0u; });
        cases.push_back({"bits1", withPalette({.width = 13, .height = 5, .bitsPerPixel = 1}, pal2), pixel, want});
        cases.push_back({"coreBits1",
                         withPalette({.headerSize = 12, .width = 13, .height = 5, .bitsPerPixel = 1}, pal2), pixel,
                         want});
    }
    {
        auto [pixel, want] =
            fromPalette(pal16, [](int x, int y) { return static_cast<std::uint32_t>(x + 3 * y) % 16; });
        cases.push_back({"bits4", withPalette({.width = 7, .height = 3, .bitsPerPixel = 4}, pal16), pixel, want});
    }
    {
        auto [pixel, want] =
            fromPalette(pal256, [](int x, int y) { return static_cast<std::uint32_t>(x * 29 + y * 7) % 256; });
        cases.push_back({"bits8", withPalette({.width = 9, .height = 4, .bitsPerPixel = 8}, pal256), pixel, want});
        cases.push_back({"coreBits8ThreeBytePalette",
                         withPalette({.headerSize = 12, .width = 5, .height = 3, .bitsPerPixel = 8}, pal256), pixel,
                         want});
        cases.push_back({"planesZero", withPalette({.width = 5, .height = 3, .planes = 0, .bitsPerPixel = 8}, pal256),
                         pixel, want});
    }
    cases.push_back({"paletteIndexPastEntries",
                     {.width = 6, .height = 2, .bitsPerPixel = 8, .palette = rampPalette(3)},
                     [](std::int64_t x, std::int64_t) { return static_cast<std::uint32_t>(x * 50); },
                     [](int x, int) { return x == 0 ? opaqueBlack | rampPalette(3)[0] : opaqueBlack; }});

    const auto default24 = [](int x, int y) { return opaqueBlack | rgbAt(x, y); };
    cases.push_back({"bits24", {.width = 7, .height = 3}, rgbAt, default24});
    cases.push_back({"bits24TopDown", {.width = 7, .height = -3}, rgbAt, default24});
    cases.push_back({"coreBits24", {.headerSize = 12, .width = 7, .height = 3}, rgbAt, default24});
    cases.push_back({"header16Bits24", {.headerSize = 16, .width = 7, .height = 3}, rgbAt, default24});
    cases.push_back({"header108Bits24", {.headerSize = 108, .width = 7, .height = 3}, rgbAt, default24});
    cases.push_back({"pixelOffsetLeavesGap", {.width = 7, .height = 3, .pixelOffset = 70}, rgbAt, default24});
    cases.push_back({"lastRowUnpadded", {.width = 7, .height = 3, .padLastRow = false}, rgbAt, default24});
    cases.push_back({"bits24BitFields",
                     {.width = 7, .height = 3, .compression = 3, .masks = {0x0000FF, 0x00FF00, 0xFF0000}},
                     rgbAt,
                     [](int x, int y) {
                         const std::uint32_t v = rgbAt(x, y);
                         return opaqueBlack | (v & 0xFF) << 16 | (v & 0xFF00) | v >> 16;
                     }});

    cases.push_back({"bits16Default",
                     {.width = 5, .height = 5, .bitsPerPixel = 16},
                     [](std::int64_t x, std::int64_t y) {
                         return bmp::pack555(five[pick(x)], five[pick(x + y)], five[pick(y)]) | 0x8000;
                     },
                     [](int x, int y) {
                         return opaqueBlack | fiveWide[pick(x)] << 16 | fiveWide[pick(x + y)] << 8 | fiveWide[pick(y)];
                     }});
    cases.push_back(
        {"bits16BitFields565",
         {.width = 5, .height = 5, .bitsPerPixel = 16, .compression = 3, .masks = {0xF800, 0x07E0, 0x001F}},
         [](std::int64_t x, std::int64_t y) { return bmp::pack565(five[pick(x)], six[pick(x + y)], five[pick(y)]); },
         [](int x, int y) {
             return opaqueBlack | fiveWide[pick(x)] << 16 | sixWide[pick(x + y)] << 8 | fiveWide[pick(y)];
         }});
    cases.push_back({"bits16ShortChannels",
                     {.width = 8, .height = 2, .bitsPerPixel = 16, .compression = 3, .masks = {0xF000, 0x0E00, 0x0100}},
                     [](std::int64_t x, std::int64_t y) {
                         return static_cast<std::uint32_t>((x * 2 + y) << 12 | x << 9 | (x & 1) << 8);
                     },
                     [](int x, int y) {
                         // 4 bits repeat once; 3 bits and 1 bit only move up.
                         const auto r = static_cast<Colour>(x * 2 + y);
                         return opaqueBlack | (r << 4 | r) << 16 | static_cast<Colour>(x) << 5 << 8 |
                                static_cast<Colour>(x & 1) << 7;
                     }});
    cases.push_back({"header108Bits16AlphaMaskIgnored",
                     {.headerSize = 108,
                      .width = 5,
                      .height = 2,
                      .bitsPerPixel = 16,
                      .compression = 3,
                      .masks = {0x7C00, 0x03E0, 0x001F},
                      .alphaMask = 0x8000},
                     [](std::int64_t x, std::int64_t) { return bmp::pack555(five[pick(x)], 0, 31); },
                     [](int x, int) { return opaqueBlack | fiveWide[pick(x)] << 16 | 0xFF; }});

    cases.push_back({"bits32Default", {.width = 5, .height = 3, .bitsPerPixel = 32}, argbAt, [](int x, int y) {
                         return opaqueBlack | (argbAt(x, y) & 0xFFFFFF);
                     }});
    cases.push_back(
        {"header40Bits32BitFields",
         {.width = 5, .height = 3, .bitsPerPixel = 32, .compression = 3, .masks = {0xFF000000, 0x00FF0000, 0x0000FF00}},
         argbAt,
         [](int x, int y) { return opaqueBlack | argbAt(x, y) >> 8; }});
    cases.push_back({"header108Bits32BitFieldsAlpha",
                     {.headerSize = 108,
                      .width = 5,
                      .height = -3,
                      .bitsPerPixel = 32,
                      .compression = 3,
                      .masks = {0x000000FF, 0x0000FF00, 0x00FF0000},
                      .alphaMask = 0xFF000000},
                     argbAt,
                     [](int x, int y) {
                         const std::uint32_t v = argbAt(x, y);
                         return (v & 0xFF000000) | (v & 0xFF) << 16 | (v & 0xFF00) | (v >> 16 & 0xFF);
                     }});
    cases.push_back({"header124AlphaWithoutCompression",
                     {.headerSize = 124,
                      .width = 5,
                      .height = 3,
                      .bitsPerPixel = 32,
                      .masks = {0x000000FF, 0x0000FF00, 0x00FF0000},
                      .alphaMask = 0xFF000000},
                     argbAt,
                     [](int x, int y) { return argbAt(x, y); }});
    cases.push_back({"header124TenBitChannels",
                     {.headerSize = 124,
                      .width = 5,
                      .height = 3,
                      .bitsPerPixel = 32,
                      .compression = 3,
                      .masks = {0x3FF00000, 0x000FFC00, 0x000003FF},
                      .alphaMask = 0xC0000000},
                     argbAt,
                     [](int x, int y) {
                         // 10-bit channels keep their top 8 bits; the 2-bit
                         // alpha moves up without repeating.
                         const std::uint32_t v = argbAt(x, y);
                         return (v >> 30) * 64 << 24 | (v >> 22 & 0xFF) << 16 | (v >> 12 & 0xFF) << 8 | (v >> 2 & 0xFF);
                     }});

    // Where the masks come from, by the header's size.
    const auto swapped = [](int x, int y) {
        const std::uint32_t v = argbAt(x, y);
        return opaqueBlack | (v & 0xFF) << 16 | (v & 0xFF00) | (v >> 16 & 0xFF);
    };
    cases.push_back({"header48TakesMasksAfterHeader",
                     {.headerSize = 48,
                      .width = 5,
                      .height = 3,
                      .bitsPerPixel = 32,
                      .compression = 3,
                      .masks = {0x000000FF, 0x0000FF00, 0x00FF0000}},
                     argbAt,
                     swapped,
                     // What a header this short holds at the masks' offsets is not the file's.
                     [](Bytes& file) {
                         for (std::size_t at = 54; at < 62; at += 4)
                             bmp::putLe32(file, at, 0x0F0F0F0F);
                     }});
    cases.push_back({"header52TakesItsOwnMasksWithoutAlpha",
                     {.headerSize = 52,
                      .width = 5,
                      .height = 3,
                      .bitsPerPixel = 32,
                      .compression = 3,
                      .masks = {0x000000FF, 0x0000FF00, 0x00FF0000}},
                     argbAt,
                     swapped});
    cases.push_back({"header64TakesItsOwnMasksAndAlpha",
                     {.headerSize = 64,
                      .width = 5,
                      .height = 3,
                      .bitsPerPixel = 32,
                      .compression = 3,
                      .masks = {0x000000FF, 0x0000FF00, 0x00FF0000},
                      .alphaMask = 0xFF000000},
                     argbAt,
                     [](int x, int y) {
                         const std::uint32_t v = argbAt(x, y);
                         return (v & 0xFF000000) | (v & 0xFF) << 16 | (v & 0xFF00) | (v >> 16 & 0xFF);
                     }});
    cases.push_back({"header56AlphaMaskIgnoredWithoutBitFields",
                     {.headerSize = 56, .width = 5, .height = 3, .bitsPerPixel = 32, .alphaMask = 0xFF000000},
                     argbAt,
                     [](int x, int y) { return opaqueBlack | (argbAt(x, y) & 0xFFFFFF); }});

    // Black as the mask uses it.
    const auto black = [](std::int64_t, std::int64_t) { return 0u; };
    const auto is = [](Colour c) { return [c](int, int) { return c; }; };
    cases.push_back({"black24", {}, black, is(opaqueBlack)});
    cases.push_back({"black8",
                     {.bitsPerPixel = 8, .palette = {0xFFFFFF, 0x000000}},
                     [](std::int64_t, std::int64_t) { return 1u; },
                     is(opaqueBlack)});
    cases.push_back({"black32", {.bitsPerPixel = 32}, black, is(opaqueBlack)});
    cases.push_back(
        {"transparentBlack124",
         {.headerSize = 124, .bitsPerPixel = 32, .masks = {0xFF0000, 0xFF00, 0xFF}, .alphaMask = 0xFF000000},
         black,
         is(0x00000000)});
    cases.push_back(
        {"opaqueBlack108",
         {.headerSize = 108, .bitsPerPixel = 32, .masks = {0xFF0000, 0xFF00, 0xFF}, .alphaMask = 0xFF000000},
         [](std::int64_t, std::int64_t) { return 0xFF000000u; },
         is(opaqueBlack)});
    return cases;
}

// Test names and failure reports show the case's name, not its bytes.
void PrintTo(const GoodCase& c, std::ostream* out)
{
    *out << c.name;
}

class GoodFile : public PictureTest, public ::testing::WithParamInterface<GoodCase> {};

TEST_P(GoodFile, LoadsEveryPixel)
{
    const GoodCase& c = GetParam();
    Bytes file = makeBmp(c.layout, c.pixel);
    if (c.patch)
        c.patch(file);
    const PictureLoad result = load(file);
    EXPECT_EQ(result.status, PictureStatus::loaded) << result.cause;
    EXPECT_EQ(result.cause, "");
    EXPECT_EQ(result.width, c.layout.headerSize == 12 ? static_cast<std::uint16_t>(c.layout.width) : c.layout.width);
    EXPECT_EQ(result.height, static_cast<std::int64_t>(bmp::rowCount(c.layout)));
    EXPECT_EQ(result.bitsPerPixel, c.layout.bitsPerPixel);
    EXPECT_EQ(result.rowsPlaced, result.height);
    EXPECT_TRUE(imageIs(*image, static_cast<int>(result.width), static_cast<int>(result.height), c.want));
    EXPECT_EQ(platform::platformState().lockDepth, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, GoodFile, ::testing::ValuesIn(goodCases()),
                         [](const ::testing::TestParamInfo<GoodCase>& info) { return std::string(info.param.name); });

// ---- GIMP 2.10's exports ----

// A 3 x 2 picture of opaque black, transparent black and a colour, stored as
// GIMP 2.10 stores it in one of its export kinds, and what each of the
// three reads back. Only the 32-bit kind with alpha keeps transparency:
// the kinds without alpha store a transparent pixel as white, 16-bit alpha
// is not read, and indexed kinds store it as index 0.
struct GimpCase {
    const char* name;
    bmp::GimpKind kind;
    std::vector<std::uint32_t> palette; // indexed kinds: black at blackIndex, the colour at colourIndex
    std::array<Colour, 3> want;         // black, transparent black, the colour
};

constexpr Colour transparentBlack = 0x00000000;
constexpr Colour gimpColour = 0xFFC86432;
constexpr std::uint32_t blackIndex = 1;
constexpr std::uint32_t colourIndex = 2;

// A palette of `entries` colours as GIMP writes it, white first.
std::vector<std::uint32_t> gimpPalette(int entries)
{
    std::vector<std::uint32_t> palette = rampPalette(entries);
    palette[0] = 0xFFFFFF;
    palette[blackIndex] = 0x000000;
    palette[colourIndex] = gimpColour & 0xFFFFFF;
    return palette;
}

std::vector<GimpCase> gimpCases()
{
    using bmp::GimpKind;
    constexpr Colour white = 0xFFFFFFFF;
    // The colour in 5-bit channels: 24, 12 and 6 widen to 198, 99 and 49; 25
    // of 6 bits to 101.
    return {
        {"rgb565", GimpKind::rgb565, {}, {opaqueBlack, white, 0xFFC66531}},
        {"rgb555", GimpKind::rgb555, {}, {opaqueBlack, white, 0xFFC66331}},
        {"argb1555", GimpKind::argb1555, {}, {opaqueBlack, opaqueBlack, 0xFFC66331}},
        {"rgb888", GimpKind::rgb888, {}, {opaqueBlack, white, gimpColour}},
        {"argb8888", GimpKind::argb8888, {}, {opaqueBlack, transparentBlack, gimpColour}},
        {"xrgb8888", GimpKind::xrgb8888, {}, {opaqueBlack, white, gimpColour}},
        {"indexed8", GimpKind::indexed8, gimpPalette(20), {opaqueBlack, white, gimpColour}},
        {"indexed8RunLength", GimpKind::indexed8RunLength, gimpPalette(20), {opaqueBlack, white, gimpColour}},
        {"indexed4RunLength", GimpKind::indexed4RunLength, gimpPalette(9), {opaqueBlack, white, gimpColour}},
        // The 1-bit palette is black and white: the colour becomes white.
        {"indexed1", GimpKind::indexed1, {0x000000, 0xFFFFFF}, {opaqueBlack, opaqueBlack, white}},
    };
}

// Which of the three (0 black, 1 transparent black, 2 the colour) stands at
// (x, y): each in both rows, in another column.
std::size_t gimpRole(std::int64_t x, std::int64_t y)
{
    return static_cast<std::size_t>((x + y) % 3);
}

// The file GIMP writes for the case, with or without colour space information.
Bytes gimpFile(const GimpCase& c, bool colourSpace)
{
    constexpr std::uint32_t argb[] = {opaqueBlack, transparentBlack, gimpColour};
    const bmp::BmpLayout layout = bmp::gimpLayout(c.kind, colourSpace, 3, 2, c.palette);
    if (c.palette.empty())
        return makeBmp(layout,
                       [&](std::int64_t x, std::int64_t y) { return bmp::gimpPixel(c.kind, argb[gimpRole(x, y)]); });
    // An indexed export stores a transparent pixel as index 0.
    const bool twoColours = c.palette.size() == 2;
    const std::uint32_t indices[] = {twoColours ? 0 : blackIndex, 0, twoColours ? 1 : colourIndex};
    const auto index = [&](std::int64_t x, std::int64_t y) { return indices[gimpRole(x, y)]; };
    if (!bmp::gimpRunLength(c.kind))
        return makeBmp(layout, index);
    const auto narrow = [&](int x, int y) { return static_cast<std::uint8_t>(index(x, y)); };
    return bmp::makeRunLengthBmp(layout, layout.bitsPerPixel == 8 ? bmp::encodeRunLength8(3, 2, narrow)
                                                                  : bmp::encodeRunLength4(3, 2, narrow));
}

void PrintTo(const GimpCase& c, std::ostream* out)
{
    *out << c.name;
}

class GimpExport : public PictureTest, public ::testing::WithParamInterface<std::tuple<GimpCase, bool>> {};

TEST_P(GimpExport, ReadsBlackAsOpaqueBlackAndTransparencyAsTheKindKeepsIt)
{
    // Not a structured binding: the web build's clang lets no lambda capture one.
    const GimpCase& c = std::get<0>(GetParam());
    const PictureLoad result = load(gimpFile(c, std::get<1>(GetParam())));
    EXPECT_EQ(result.status, PictureStatus::loaded) << result.cause;
    EXPECT_TRUE(imageIs(*image, 3, 2, [&](int x, int y) { return c.want[gimpRole(x, y)]; }));
}

INSTANTIATE_TEST_SUITE_P(Table, GimpExport, ::testing::Combine(::testing::ValuesIn(gimpCases()), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<GimpCase, bool>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "WithColourSpace" : "WithoutColourSpace");
                         });

// ---- BMP Suite files ----

// Two of the BMP Suite's files hold their masks in a 52- and a 56-byte
// header; each must load to the same picture as the suite's file of that
// picture in a header the reader has always read (tests/fixtures/bmp_suite
// says where the files come from).
TEST_F(PictureTest, BmpSuiteHeadersOf52And56BytesLoadAsTheirReferencePictures)
{
    const std::filesystem::path suite = ORVANEL_BMP_SUITE_DIR;
    const auto pixelsOf = [&](const char* name) {
        image->pixels.assign(image->pixels.size(), magenta);
        std::ifstream in(suite / name, std::ios::binary);
        const Bytes file{std::istreambuf_iterator<char>(in), {}};
        EXPECT_FALSE(file.empty()) << name;
        const PictureLoad result = load(file);
        EXPECT_EQ(result.status, PictureStatus::loaded) << name << ": " << result.cause;
        return std::vector<Colour>(image->pixels.begin(), image->pixels.end());
    };
    const auto at = [](const std::vector<Colour>& pixels, int x, int y) {
        return pixels[static_cast<std::size_t>(y) * 720 + static_cast<std::size_t>(x)];
    };
    const struct {
        const char* file;
        const char* reference;
        Colour insideTheLetters; // at (27, 21), in the top half of the "BMP" drawn over the picture
    } cases[] = {
        {"rgb32h52.bmp", "rgb24.bmp", 0xFFFFFFFF},
        {"rgba32h56.bmp", "rgba32.bmp", 0x0000FF00},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::vector<Colour> reference = pixelsOf(c.reference);
        // The reference is the suite's picture: red at the top left, the
        // letters' outline black.
        EXPECT_EQ(hex(at(reference, 0, 0)), hex(0xFFFF0000));
        EXPECT_EQ(hex(at(reference, 25, 19)), hex(opaqueBlack));
        EXPECT_EQ(hex(at(reference, 27, 21)), hex(c.insideTheLetters));
        const std::vector<Colour> pixels = pixelsOf(c.file);
        std::size_t differ = 0;
        for (std::size_t i = 0; i < pixels.size(); ++i)
            differ += pixels[i] != reference[i] ? 1 : 0;
        EXPECT_EQ(differ, 0u) << "pixels differ from " << c.reference;
    }
}

TEST_F(PictureTest, TopDownAndBottomUpGiveTheSameImage)
{
    const struct {
        const char* name;
        BmpLayout layout;
    } kinds[] = {
        {"24 bits", {.width = 11, .height = 6}},
        {"8 bits", {.width = 11, .height = 6, .bitsPerPixel = 8, .palette = rampPalette(256)}},
        {"32-bit fields",
         {.headerSize = 124,
          .width = 11,
          .height = 6,
          .bitsPerPixel = 32,
          .compression = 3,
          .masks = {0xFF, 0xFF00, 0xFF0000},
          .alphaMask = 0xFF000000}},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const auto pixel = [&](std::int64_t x, std::int64_t y) {
            return kind.layout.bitsPerPixel == 8 ? static_cast<std::uint32_t>(x * 17 + y) % 256 : argbAt(x, y);
        };
        BmpLayout topDown = kind.layout;
        topDown.height = -kind.layout.height;
        ASSERT_EQ(load(makeBmp(kind.layout, pixel)).status, PictureStatus::loaded);
        const std::vector<Colour> bottomUpPixels = image->pixels;
        image->pixels.assign(image->pixels.size(), magenta);
        const PictureLoad result = load(makeBmp(topDown, pixel));
        ASSERT_EQ(result.status, PictureStatus::loaded);
        EXPECT_TRUE(result.topDown);
        EXPECT_EQ(image->pixels, bottomUpPixels);
        EXPECT_NE(image->pixels[0], magenta);
        image->pixels.assign(image->pixels.size(), magenta);
    }
}

TEST_F(PictureTest, LargerPictureIsCroppedToTheTopLeft)
{
    // Colours carry their own coordinates: x in the low 10 bits, y above.
    const auto coordinates = [](std::int64_t x, std::int64_t y) { return static_cast<std::uint32_t>(y << 10 | x); };
    for (const std::int32_t height : {600, -600}) {
        SCOPED_TRACE(height < 0 ? "top-down" : "bottom-up");
        image->pixels.assign(image->pixels.size(), magenta);
        const PictureLoad result = load(makeBmp({.width = 1000, .height = height}, coordinates));
        EXPECT_EQ(result.status, PictureStatus::loaded) << result.cause;
        EXPECT_EQ(result.width, 1000);
        EXPECT_EQ(result.height, 600);
        EXPECT_EQ(result.rowsPlaced, 480);
        EXPECT_TRUE(
            imageIs(*image, 720, 480, [](int x, int y) { return opaqueBlack | static_cast<Colour>(y << 10 | x); }));
    }
}

TEST_F(PictureTest, SmallerPictureFillsTheTopLeftAndLeavesMagenta)
{
    const PictureLoad result = load(makeBmp({.width = 360, .height = 240}, rgbAt));
    EXPECT_EQ(result.status, PictureStatus::loaded) << result.cause;
    EXPECT_EQ(result.rowsPlaced, 240);
    EXPECT_TRUE(imageIs(*image, 360, 240, [](int x, int y) { return opaqueBlack | rgbAt(x, y); }));
}

TEST_F(PictureTest, PixelOffsetInsideTheHeaderReadsHeaderBytes)
{
    // The offset may point anywhere; rows at byte 2 start with the size field.
    Bytes file = makeBmp({.width = 2, .height = 1, .bitsPerPixel = 8, .palette = rampPalette(2)},
                         [](std::int64_t, std::int64_t) { return 1u; });
    bmp::putLe32(file, 10, 2);
    const PictureLoad result = load(file);
    ASSERT_EQ(result.status, PictureStatus::loaded) << result.cause;
    // No room for a palette before the rows, so every index reads black.
    EXPECT_TRUE(imageIs(*image, 2, 1, [](int, int) { return opaqueBlack; }));
}

TEST_F(PictureTest, LoadNestsInsideAHeldScreenLock)
{
    platform::lockScreen();
    const PictureLoad result = load(makeBmp({.width = 3, .height = 2}, rgbAt));
    EXPECT_EQ(platform::platformState().lockDepth, 1);
    platform::unlockScreen();
    EXPECT_EQ(result.status, PictureStatus::loaded);
    EXPECT_EQ(platform::platformState().lockDepth, 0);
}

TEST(PicturePlainImage, FillsAnyImageSizeAndIgnoresAnInconsistentOne)
{
    platform::Image small{3, 2, std::vector<Colour>(6, magenta)};
    const Bytes file = makeBmp({.width = 5, .height = 5}, rgbAt);
    EXPECT_EQ(loadPictureFromMemory(file, small).status, PictureStatus::loaded);
    EXPECT_TRUE(imageIs(small, 3, 2, [](int x, int y) { return opaqueBlack | rgbAt(x, y); }));

    platform::Image hollow{720, 480, {}};
    const PictureLoad result = loadPictureFromMemory(file, hollow);
    EXPECT_EQ(result.status, PictureStatus::loaded);
    EXPECT_EQ(result.rowsPlaced, 0);
    EXPECT_TRUE(hollow.pixels.empty());
}

// Found by fuzzing: a 16-bit bit-field file whose red mask has holes
// (0x3600) and whose bytes after the header are noise. The widening once
// shifted by a negative amount here; under the sanitizers this must load
// cleanly, every pixel opaque.
TEST(PictureFuzzFindings, MasksWithHolesWidenWithoutUndefinedShifts)
{
    const Bytes file{
        0x42, 0x4D, 0x66, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x42, 0x00, 0x00, 0x00, 0x28, 0x00, 0x00, 0x00,
        0x05, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x10, 0x00, 0x03, 0x00, 0x00, 0x00, 0x24, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x36, 0x00, 0x00, 0x00, 0x28, 0x00, 0x00,
        0x00, 0x05, 0x00, 0x00, 0x00, 0xFD, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x18, 0x2E, 0x00, 0x00, 0x00, 0x00, 0x30,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x07, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00,
        0xEF, 0x86, 0xA2, 0x58, 0x56, 0x2A, 0x09, 0xFC, 0xBD, 0xCD, 0x00, 0x00, 0x00, 0x00,
    };
    platform::Image image{720, 480, std::vector<Colour>(720 * 480, magenta)};
    const PictureLoad result = loadPictureFromMemory(file, image);
    ASSERT_EQ(result.status, PictureStatus::loaded) << result.cause;
    EXPECT_EQ(result.rowsPlaced, 3);
    EXPECT_TRUE(imageIs(image, 5, 3, [&image](int x, int y) {
        const Colour c = image.pixels[static_cast<std::size_t>(y * 720 + x)];
        return (c >> 24) == 0xFF ? c : opaqueBlack;
    }));
}

// ---- bad files: rejected, and no pixel changes ----

struct BadCase {
    const char* name;
    std::function<Bytes()> file;
    PictureStatus status;
    const char* causeHas; // a word of the cause, to tell which check fired
};

// A valid 4 x 3, 24-bit file with one field changed.
std::function<Bytes()> with16(std::size_t at, std::uint32_t value)
{
    return [=] {
        Bytes file = small24();
        bmp::putLe16(file, at, value);
        return file;
    };
}

std::function<Bytes()> with32(std::size_t at, std::uint32_t value)
{
    return [=] {
        Bytes file = small24();
        bmp::putLe32(file, at, value);
        return file;
    };
}

// A file of another kind: its first bytes, then zeros up to `length`.
std::function<Bytes()> startingWith(std::string_view start, std::size_t length = 64)
{
    return [=] {
        Bytes file(start.begin(), start.end());
        file.resize(std::max(file.size(), length));
        return file;
    };
}

std::function<Bytes()> layout(BmpLayout s)
{
    return [=] { return makeBmp(s, rgbAt); };
}

std::function<Bytes()> cut(std::function<Bytes()> make, std::size_t keep)
{
    return [=] {
        Bytes file = make();
        file.resize(keep);
        return file;
    };
}

constexpr auto notAPicture = PictureStatus::notAPicture;
constexpr auto endsTooEarly = PictureStatus::endsTooEarly;
constexpr std::int32_t maxInt = std::numeric_limits<std::int32_t>::max();

std::vector<BadCase> badCases()
{
    const auto core = layout({.headerSize = 12, .width = 4, .height = 3});
    const auto palette8 = layout({.width = 4, .height = 3, .bitsPerPixel = 8, .palette = rampPalette(256)});
    return {
        {"empty", [] { return Bytes{}; }, notAPicture, "empty"},
        {"firstByteNotB", with16(0, 'X' | 'M' << 8), notAPicture, "\"B\""},
        {"rawDumpFD", with16(0, 0xFD), notAPicture, "raw"},
        {"rawDumpFE", with16(0, 0xFE), notAPicture, "raw"},
        {"signatureBX", with16(0, 'B' | 'X' << 8), notAPicture, "BM"},
        {"png", startingWith("\x89PNG\r\n\x1a\n\0\0\0\rIHDR"sv), notAPicture, "a PNG picture, not a BMP"},
        {"jpeg", startingWith("\xff\xd8\xff\xe0\0\x10JFIF"sv), notAPicture, "a JPEG picture"},
        {"gif87", startingWith("GIF87a\x02\0"sv), notAPicture, "a GIF picture"},
        {"gif89", startingWith("GIF89a\x02\0"sv), notAPicture, "a GIF picture"},
        {"webp", startingWith("RIFF\x24\0\0\0WEBPVP8 "sv), notAPicture, "a WebP picture"},
        {"tiffLittleEndian", startingWith("II*\0\x08\0\0\0"sv), notAPicture, "a TIFF picture"},
        {"tiffBigEndian", startingWith("MM\0*\0\0\0\x08"sv), notAPicture, "a TIFF picture"},
        {"shortPng", startingWith("\x89PN"sv, 3), notAPicture, "\"B\""},
        {"onlyB", cut(small24, 1), endsTooEarly, "header"},
        {"endsBeforeHeaderSize", cut(small24, 16), endsTooEarly, "header"},
        {"headerSize0", with32(14, 0), notAPicture, "info header size"},
        {"headerSize13", with32(14, 13), notAPicture, "info header size"},
        {"headerSize15", with32(14, 15), notAPicture, "info header size"},
        {"headerSizeHuge", with32(14, 0xFFFFFFFF), endsTooEarly, "info header"},
        {"endsInsideInfoHeader", cut(small24, 40), endsTooEarly, "info header"},
        {"planes2", with16(26, 2), notAPicture, "planes"},
        {"widthZero", with32(18, 0), notAPicture, "width"},
        {"widthNegative", with32(18, static_cast<std::uint32_t>(-4)), notAPicture, "width"},
        {"widthLowest", with32(18, 0x80000000), notAPicture, "width"},
        {"coreWidthZero",
         [=] {
             Bytes f = core();
             bmp::putLe16(f, 18, 0);
             return f;
         },
         notAPicture, "width"},
        {"heightZero", with32(22, 0), notAPicture, "height"},
        {"coreHeightZero",
         [=] {
             Bytes f = core();
             bmp::putLe16(f, 20, 0);
             return f;
         },
         notAPicture, "height"},
        {"corePlanes2",
         [=] {
             Bytes f = core();
             bmp::putLe16(f, 22, 2);
             return f;
         },
         notAPicture, "planes"},
        {"compression4", with32(30, 4), notAPicture, "unknown compression"},
        {"compressionHuge", with32(30, 0xFFFFFFFF), notAPicture, "unknown compression"},
        {"compression1", with32(30, 1), notAPicture, "run-length"},
        {"compression2", with32(30, 2), notAPicture, "run-length"},
        {"topDownRunLength", layout({.width = 4, .height = -3, .compression = 1}), notAPicture, "top-down"},
        {"topDownRunLength8",
         layout({.width = 4, .height = -3, .bitsPerPixel = 8, .compression = 1, .palette = rampPalette(4)}),
         notAPicture, "top-down"},
        {"topDownRunLength4",
         layout({.width = 4, .height = -3, .bitsPerPixel = 4, .compression = 2, .palette = rampPalette(4)}),
         notAPicture, "top-down"},
        {"runLength4With8Bits",
         layout({.width = 4, .height = 3, .bitsPerPixel = 8, .compression = 2, .palette = rampPalette(4)}), notAPicture,
         "run-length compression 2"},
        {"runLength8With4Bits",
         layout({.width = 4, .height = 3, .bitsPerPixel = 4, .compression = 1, .palette = rampPalette(4)}), notAPicture,
         "run-length compression 1"},
        {"bits33", with16(28, 33), notAPicture, "more than 32"},
        {"bits64", with16(28, 64), notAPicture, "more than 32"},
        {"bits0", with16(28, 0), notAPicture, "not read"},
        {"bits2", layout({.width = 4, .height = 3, .bitsPerPixel = 2, .palette = rampPalette(4)}), notAPicture,
         "not read"},
        {"bits15", with16(28, 15), notAPicture, "not read"},
        {"pixelOffset0", with32(10, 0), notAPicture, "offset is 0"},
        {"endsInsidePalette", cut(palette8, 54 + 100), endsTooEarly, "palette"},
        {"paletteClaimsMoreThanTheFile",
         [] {
             Bytes f = makeBmp({.width = 4,
                                .height = 3,
                                .bitsPerPixel = 8,
                                .palette = rampPalette(10),
                                .pixelOffset = 54 + 1024,
                                .rowsInFile = 0},
                               rgbAt);
             f.resize(54 + 40);
             return f;
         },
         endsTooEarly, "palette"},
        // Room for 256 entries, but 1 bit needs only 2: what is missing is the rows.
        {"paletteRoomPastTwoEntries",
         [] {
             Bytes f = makeBmp({.width = 4,
                                .height = 3,
                                .bitsPerPixel = 1,
                                .palette = rampPalette(2),
                                .pixelOffset = 54 + 1024,
                                .rowsInFile = 0},
                               rgbAt);
             f.resize(54 + 8 + 10);
             return f;
         },
         endsTooEarly, "0 of its 3"},
        {"endsInsideMasks",
         cut(layout({.width = 4, .height = 3, .bitsPerPixel = 32, .compression = 3, .masks = {0xFF0000, 0xFF00, 0xFF}}),
             54 + 6),
         endsTooEarly, "masks"},
        {"offsetPastTheEnd",
         [] {
             Bytes f = small24();
             bmp::putLe32(f, 10, static_cast<std::uint32_t>(f.size() + 100));
             return f;
         },
         endsTooEarly, "0 of its 3"},
        {"offsetHighest", with32(10, 0xFFFFFFFF), endsTooEarly, "0 of its 3"},
        {"endsInsideFirstRow", cut(small24, 54 + 11), endsTooEarly, "0 of its 3"},
        {"hugeWidth24", layout({.width = maxInt, .height = 2, .rowsInFile = 0}), endsTooEarly, "0 of its 2"},
        {"hugeWidth32", layout({.width = maxInt, .height = -2, .bitsPerPixel = 32, .rowsInFile = 0}), endsTooEarly,
         "0 of its 2"},
        {"hugeHeightBottomUp", layout({.width = 4, .height = maxInt, .rowsInFile = 10}), endsTooEarly,
         "10 of its 2147483647"},
        {"hugeBothCore", layout({.headerSize = 12, .width = 0xFFFF, .height = 0xFFFF, .rowsInFile = 0}), endsTooEarly,
         "0 of its 65535"},
    };
}

void PrintTo(const BadCase& c, std::ostream* out)
{
    *out << c.name;
}

class BadFile : public PictureTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadFile, IsRejectedWithoutChangingAPixel)
{
    const BadCase& c = GetParam();
    const PictureLoad result = load(c.file());
    EXPECT_EQ(result.status, c.status) << result.cause;
    EXPECT_NE(result.cause.find(c.causeHas), std::string::npos) << "cause: " << result.cause;
    // A file that is no picture of a kind the reader can name is made again;
    // another refused picture is converted, or copied again whole.
    const std::set<std::string_view> madeAgain = {"empty",     "firstByteNotB", "rawDumpFD",
                                                  "rawDumpFE", "signatureBX",   "shortPng"};
    const PictureFix want = c.status != notAPicture      ? PictureFix::saveAgainWhole
                            : madeAgain.contains(c.name) ? PictureFix::exportAgain
                                                         : PictureFix::saveAs24Bit;
    EXPECT_EQ(result.fix, want);
    EXPECT_EQ(result.rowsPlaced, 0);
    EXPECT_TRUE(allMagenta(*image));
    EXPECT_EQ(platform::platformState().lockDepth, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, BadFile, ::testing::ValuesIn(badCases()),
                         [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// ---- run-length compressed files ----

// A run-length file: the headers and palette as makeBmp writes them, then
// the runs as given.
Bytes runLengthFile(int bits, std::int32_t width, std::int32_t height, const Bytes& runs,
                    std::vector<std::uint32_t> palette = rampPalette(16))
{
    return bmp::makeRunLengthBmp({.width = width,
                                  .height = height,
                                  .bitsPerPixel = static_cast<std::uint16_t>(bits),
                                  .palette = std::move(palette)},
                                 runs);
}

struct RunLengthCase {
    const char* name;
    int bits;
    std::int32_t width;
    std::int32_t height;
    Bytes runs;
    std::vector<std::string> want; // image rows from the top: '.' magenta, else a palette index in hex
    PictureStatus status = PictureStatus::loaded;
    int rowsPlaced = 3;
    const char* causeHas = "";
};

std::vector<RunLengthCase> runLengthCases()
{
    const std::string wideRow(720, '1');
    return {
        {"runsAndEndsOfLine", 8, 4, 3, {4, 1, 0, 0, 2, 2, 2, 3, 0, 0, 4, 5, 0, 1}, {"5555", "2233", "1111"}},
        // 3 literal bytes and a padding byte, then 1 literal byte and its padding.
        {"literalsWithPadding",
         8,
         4,
         3,
         {0, 3, 1, 2, 3, 0xEE, 1, 4, 0, 0, 0, 4, 5, 6, 7, 8, 0, 0, 4, 9, 0, 1},
         {"9999", "5678", "1234"}},
        {"earlyEndOfLineSkips", 8, 4, 3, {2, 1, 0, 0, 4, 2, 0, 0, 1, 3, 0, 1}, {"3...", "2222", "11.."}},
        {"earlyEndOfPictureSkips", 8, 4, 3, {4, 1, 0, 1, 4, 2}, {"....", "....", "1111"}},
        {"deltaSkips", 8, 4, 3, {1, 1, 0, 2, 2, 1, 1, 2, 0, 1}, {"....", "...2", "1..."}},
        {"runClippedAtRowEnd",
         8,
         4,
         3,
         {6, 1, 0, 0, 0, 5, 1, 2, 3, 4, 5, 0, 0, 0, 1, 6, 0, 1},
         {"6...", "1234", "1111"}},
        {"deltaPastRowEnd", 8, 4, 3, {0, 2, 200, 0, 3, 1, 0, 0, 4, 2, 0, 1}, {"....", "2222", "...."}},
        {"deltaOffThePicture", 8, 4, 3, {1, 1, 0, 2, 0, 9, 4, 1, 0, 0, 4, 1, 0, 1}, {"....", "....", "1..."}},
        {"indexPastThePalette", 8, 4, 1, {2, 2, 2, 9, 0, 1}, {"2299"}, PictureStatus::loaded, 1},
        {"widerThanTheImage", 8, 730, 1, {255, 1, 255, 1, 255, 1, 0, 1}, {wideRow}, PictureStatus::loaded, 1},
        {"fourBitRuns", 4, 4, 3, {4, 0x12, 0, 0, 3, 0x34, 0, 0, 0, 3, 0x56, 0x70, 0, 1}, {"567.", "343.", "1212"}},
        {"fourBitLiteralPadded", 4, 5, 1, {0, 5, 0x12, 0x34, 0x50, 0xEE, 0, 1}, {"12345"}, PictureStatus::loaded, 1},
        {"fourBitDelta", 4, 4, 2, {0, 2, 1, 1, 2, 0xAB, 0, 1}, {".ab.", "...."}, PictureStatus::loaded, 2},
        {"cutInsideALiteral",
         8,
         4,
         3,
         {4, 1, 0, 0, 0, 4, 2, 2},
         {"....", "22..", "1111"},
         PictureStatus::endsTooEarly,
         2,
         "after 1 of its 3"},
        {"cutInsideARunPair",
         8,
         4,
         3,
         {4, 1, 0, 0, 4},
         {"....", "....", "1111"},
         PictureStatus::endsTooEarly,
         1,
         "run-length"},
        {"cutInsideADelta",
         8,
         4,
         3,
         {4, 1, 0, 2, 1},
         {"....", "....", "1111"},
         PictureStatus::endsTooEarly,
         1,
         "run-length"},
        {"noEndOfPicture",
         8,
         4,
         3,
         {4, 1, 0, 0, 4, 2, 0, 0, 4, 3, 0, 0},
         {"3333", "2222", "1111"},
         PictureStatus::endsTooEarly,
         3,
         "after 3 of its 3"},
        {"noPixelData", 8, 4, 3, {}, {"....", "....", "...."}, PictureStatus::endsTooEarly, 0, "after 0 of its 3"},
    };
}

void PrintTo(const RunLengthCase& c, std::ostream* out)
{
    *out << c.name;
}

class RunLengthFile : public PictureTest, public ::testing::WithParamInterface<RunLengthCase> {};

TEST_P(RunLengthFile, PlacesRunsAndKeepsWhatTheySkip)
{
    const RunLengthCase& c = GetParam();
    const auto palette = rampPalette(c.name == std::string("indexPastThePalette") ? 3 : 16);
    const PictureLoad result = load(runLengthFile(c.bits, c.width, c.height, c.runs, palette));
    EXPECT_EQ(result.status, c.status) << result.cause;
    EXPECT_NE(result.cause.find(c.causeHas), std::string::npos) << "cause: " << result.cause;
    EXPECT_EQ(result.compression, c.bits == 8 ? 1 : 2);
    EXPECT_EQ(result.rowsPlaced, c.rowsPlaced);
    const auto rows = static_cast<int>(c.want.size());
    const auto columns = static_cast<int>(c.want[0].size());
    EXPECT_TRUE(imageIs(*image, columns, rows, [&](int x, int y) {
        const char cell = c.want[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
        if (cell == '.')
            return magenta;
        const auto index = static_cast<std::size_t>(std::stoi(std::string(1, cell), nullptr, 16));
        return index < palette.size() ? opaqueBlack | palette[index] : opaqueBlack;
    }));
    EXPECT_EQ(platform::platformState().lockDepth, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, RunLengthFile, ::testing::ValuesIn(runLengthCases()),
                         [](const ::testing::TestParamInfo<RunLengthCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(PictureTest, RunLengthLoadsAsTheSamePictureUncompressed)
{
    // Stripes, flat stretches and noise, wider than one run.
    const auto index = [](int x, int y) {
        if (y % 5 == 0)
            return static_cast<std::uint8_t>(7);
        if (x < 300)
            return static_cast<std::uint8_t>(x / 40 + y % 3);
        return static_cast<std::uint8_t>((x * 7 + y * 13) % 11 == 0 ? 200 : (x * 31 + y) % 256);
    };
    constexpr int width = 400;
    constexpr int height = 37;
    const auto palette = rampPalette(256);
    ASSERT_EQ(load(runLengthFile(8, width, height, bmp::encodeRunLength8(width, height, index), palette)).status,
              PictureStatus::loaded);
    const std::vector<Colour> fromRuns = image->pixels;
    image->pixels.assign(image->pixels.size(), magenta);
    const PictureLoad plain =
        load(makeBmp({.width = width, .height = height, .bitsPerPixel = 8, .palette = palette},
                     [&](std::int64_t x, std::int64_t y) { return index(static_cast<int>(x), static_cast<int>(y)); }));
    ASSERT_EQ(plain.status, PictureStatus::loaded) << plain.cause;
    EXPECT_EQ(fromRuns, image->pixels);
}

// ---- files that end inside their rows keep the rows before the end ----

struct TruncatedCase {
    const char* name;
    BmpLayout layout;
    std::size_t keepBytes; // of the file
    int columns;           // the overlap the image should show...
    int firstRow;          // ...from this image row...
    int endRow;            // ...to just before this one; the rest magenta
    int rowsPlaced;
};

std::vector<TruncatedCase> truncatedCases()
{
    constexpr std::size_t header = 54;
    return {
        // 6 x 4, 24 bits: 20 bytes a row. Cut inside file row 2.
        {"bottomUpKeepsLowerRows", {.width = 6, .height = 4}, header + 2 * 20 + 7, 6, 2, 4, 2},
        {"topDownKeepsUpperRows", {.width = 6, .height = -4}, header + 2 * 20 + 7, 6, 0, 2, 2},
        // Taller than the image: the first 120 file rows are dropped, and
        // the next 80 land in image rows 479 up to 400.
        {"bottomUpTallerThanImage", {.width = 5, .height = 600}, header + 200 * 16, 5, 400, 480, 80},
        // A row missing only columns the image drops still counts as missing.
        {"cutInsideDroppedColumns", {.width = 800, .height = -2}, header + 2400 + 720 * 3 + 30, 720, 0, 1, 1},
        // The lowest height negates to 2^31 rows, stored top row first.
        {"lowestHeightTopDown",
         {.width = 4, .height = std::numeric_limits<std::int32_t>::min(), .rowsInFile = 3},
         header + 3 * 12,
         4,
         0,
         3,
         3},
    };
}

void PrintTo(const TruncatedCase& c, std::ostream* out)
{
    *out << c.name;
}

class TruncatedFile : public PictureTest, public ::testing::WithParamInterface<TruncatedCase> {};

TEST_P(TruncatedFile, KeepsTheCompleteRows)
{
    const TruncatedCase& c = GetParam();
    Bytes file = makeBmp(c.layout, rgbAt);
    ASSERT_GE(file.size(), c.keepBytes);
    file.resize(c.keepBytes);
    const PictureLoad result = load(file);
    EXPECT_EQ(result.status, PictureStatus::endsTooEarly) << result.cause;
    EXPECT_EQ(resultCode(result.status), 3);
    EXPECT_EQ(result.height, static_cast<std::int64_t>(bmp::rowCount(c.layout)));
    EXPECT_EQ(result.rowsPlaced, c.rowsPlaced);
    EXPECT_TRUE(imageIs(*image, c.columns, c.endRow,
                        [&](int x, int y) { return y >= c.firstRow ? opaqueBlack | rgbAt(x, y) : magenta; }));
}

INSTANTIATE_TEST_SUITE_P(Table, TruncatedFile, ::testing::ValuesIn(truncatedCases()),
                         [](const ::testing::TestParamInfo<TruncatedCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace orvanel
