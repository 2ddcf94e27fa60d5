// The window's parts that need no window: the letterbox and pointer mapping,
// the scaler, the shown frame and its changed bands, the title text and its
// place in the bars of full screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bar_title.h"
#include "letterbox.h"
#include "scaler.h"
#include "shown_frame.h"
#include "title_text.h"

namespace {

using platform::Colour;
using platform::Rect;

// The picture's size that every test here letterboxes, scales and frames; the numbers in the cases
// below are worked against 720 x 480.
constexpr int width = 720;
constexpr int height = 480;

// Rectangles are compared as "{x, y, w, h}" text, so EXPECT_EQ needs no operator== or printer for
// Rect, and a failure shows both sides readably.
std::string show(const Rect& r)
{
    char text[64];
    std::snprintf(text, sizeof text, "{%d, %d, %d, %d}", r.x, r.y, r.w, r.h);
    return text;
}

// Each case is worked by fitting at the larger whole-picture scale. For 1920 x 1080 the height
// limits it: 1080 / 480 = 2.25, so the width is 720 * 2.25 = 1620 and the bars are (1920 - 1620) /
// 2 = 150. For 1280 x 1024 the width limits it: 480 * 1280 / 720 = 853.3, which gives 853, and the
// top bar is (1024 - 853) / 2 = 85. A window of zero width gives an empty rectangle.
TEST(Letterbox, LargestFitWithItsShapeCentred)
{
    const struct {
        int windowWidth, windowHeight;
        Rect want;
    } cases[] = {
        {720, 480, {0, 0, 720, 480}},       {1440, 960, {0, 0, 1440, 960}},   {1280, 1024, {0, 85, 1280, 853}},
        {1920, 1080, {150, 0, 1620, 1080}}, {1366, 768, {107, 0, 1152, 768}}, {0, 480, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const Rect have = platform::letterbox(c.windowWidth, c.windowHeight, width, height);
        EXPECT_EQ(show(have), show(c.want)) << "window " << c.windowWidth << " x " << c.windowHeight;
    }
}

// The mapping is floor((e - start) * 720 / 1620). At 152 that is 2 * 720 / 1620 = 0.89, so column
// 0; at 153 it is 1.33, so column 1. A point left of the picture reads -1, and a point at or past
// its right edge reads 720, one past the last column. A picture of length 0 reads -1.
TEST(Letterbox, PointerMapsByFloorAndReadsOutsideOnTheBars)
{
    // The picture at x 150..1769 of a 1920-wide screen: 1620 window pixels
    // for 720 picture pixels, 2.25 each.
    const struct {
        int e;
        int want;
    } cases[] = {{149, -1}, {0, -1}, {150, 0}, {152, 0}, {153, 1}, {1769, 719}, {1770, 720}, {5000, 720}};
    for (const auto& c : cases)
        EXPECT_EQ(platform::toPicture(c.e, 150, 1620, width), c.want) << "at " << c.e;
    EXPECT_EQ(platform::toPicture(10, 0, 0, width), -1) << "no picture shown";
}

// A picture whose every pixel differs from its neighbours in each channel.
std::vector<Colour> busyPicture(int w, int h)
{
    // A fixed seed keeps the picture the same on every run. The alpha byte is set to 0xFF, so only
    // the colour bits are random.
    std::vector<Colour> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    std::mt19937 random(7);
    for (Colour& c : pixels)
        c = 0xFF000000u | (random() & 0xFFFFFFu);
    return pixels;
}

// A whole redraw into a fresh area, with a pitch of areaWidth * 4 bytes; the other scaler tests
// take it as the reference result.
std::vector<std::uint32_t> scaled(const platform::PictureScaler& scaler, const std::vector<Colour>& picture,
                                  int areaWidth, int areaHeight)
{
    std::vector<std::uint32_t> area(static_cast<std::size_t>(areaWidth) * static_cast<std::size_t>(areaHeight));
    scaler.draw(picture.data(), {0, 0, areaWidth, areaHeight}, reinterpret_cast<std::uint8_t*>(area.data()),
                areaWidth * 4);
    return area;
}

// At exactly 2x, area pixel (x, y) must be picture pixel (x / 2, y / 2) unchanged, with no
// blending anywhere.
TEST(Scaler, AWholeNumberScaleCopiesEachPixelExactly)
{
    const std::vector<Colour> picture = busyPicture(width, height);
    platform::PictureScaler scaler;
    scaler.setUp(width, height, 2 * width, 2 * height);
    const std::vector<std::uint32_t> area = scaled(scaler, picture, 2 * width, 2 * height);
    for (int y = 0; y < 2 * height; ++y)
        for (int x = 0; x < 2 * width; ++x) {
            const Colour have = area[static_cast<std::size_t>(y) * 2 * width + static_cast<std::size_t>(x)];
            const Colour want = picture[static_cast<std::size_t>(y / 2) * width + static_cast<std::size_t>(x / 2)];
            ASSERT_EQ(have, want) << "at " << x << ", " << y;
        }
}

// Nearest-pixel stretching alone would give 2 * 255 = 510 or 3 * 255 = 765. Passing within 2 of
// 573.75 means the scaler shares the edge columns' light in proportion.
TEST(Scaler, EveryPictureColumnTakesTheSameWidthAtAFractionalScale)
{
    // One white column on black at each x in turn: nearest-pixel stretching
    // to 1620 columns gives some two window columns and others three; here
    // each gives 2.25 columns' worth of light, within rounding.
    platform::PictureScaler scaler;
    scaler.setUp(width, 1, 1620, 1);
    for (int column = 0; column < width; ++column) {
        std::vector<Colour> picture(width, 0xFF000000u);
        picture[static_cast<std::size_t>(column)] = 0xFFFFFFFFu;
        const std::vector<std::uint32_t> area = scaled(scaler, picture, 1620, 1);
        long light = 0;
        for (const std::uint32_t pixel : area)
            light += pixel & 0xFF;
        // The light is summed from the low byte only; the white column gives 255 there and the
        // black background gives 0.
        ASSERT_NEAR(light, 2.25 * 255, 2) << "column " << column;
    }
}

// The sizes include 1:1 (720 x 480) and a shrink (500 x 333) as well as enlargements. Each change
// XORs the colour bits of a random block and keeps alpha. Only the rectangle that affected()
// returns is redrawn, and the area must then match a whole redraw exactly.
TEST(Scaler, RedrawingWhatAChangeAffectsGivesTheWholeRedraw)
{
    const struct {
        int areaWidth, areaHeight;
    } sizes[] = {{1280, 853}, {1620, 1080}, {720, 480}, {500, 333}};
    for (const auto& size : sizes) {
        std::vector<Colour> picture = busyPicture(width, height);
        platform::PictureScaler scaler;
        scaler.setUp(width, height, size.areaWidth, size.areaHeight);
        std::vector<std::uint32_t> area = scaled(scaler, picture, size.areaWidth, size.areaHeight);
        std::mt19937 random(11);
        for (int change = 0; change < 20; ++change) {
            const int x = static_cast<int>(random() % width);
            const int y = static_cast<int>(random() % height);
            const int w = 1 + static_cast<int>(random() % 40);
            const int h = 1 + static_cast<int>(random() % 40);
            for (int py = y; py < std::min(y + h, height); ++py)
                for (int px = x; px < std::min(x + w, width); ++px)
                    picture[static_cast<std::size_t>(py) * width + static_cast<std::size_t>(px)] ^= 0x00A5A5A5u;
            // The right and bottom edges are inclusive and are not clipped, so they can pass
            // column 719 or row 479; affected() must cope with that.
            const Rect affected = scaler.affected(x, y, x + w - 1, y + h - 1);
            scaler.draw(picture.data(), affected, reinterpret_cast<std::uint8_t*>(area.data()), size.areaWidth * 4);
            ASSERT_EQ(area, scaled(scaler, picture, size.areaWidth, size.areaHeight))
                << size.areaWidth << " x " << size.areaHeight << ", change " << change << " at " << x << ", " << y
                << " redrew " << show(affected);
        }
    }
}

// The screen's rows as a frame sees them, with marks to say which to compare.
struct Screen {
    // The fill is an opaque, non-black colour, so a pixel set to white always differs from it.
    std::vector<Colour> pixels = std::vector<Colour>(std::size_t{width} * height, 0xFF102030u);
    Colour& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)]; }
};

// An empty list gives "", which is what a frame with nothing changed is compared against.
std::string show(const std::vector<Rect>& rects)
{
    std::string text;
    for (const Rect& r : rects)
        text += show(r);
    return text;
}

TEST(ShownFrame, ANewFrameIsAllChangedAndASameFrameChangesNothing)
{
    platform::ShownFrame frame;
    frame.reset(width, height);
    // Before the first take, the whole picture counts as changed and comes out as one band.
    EXPECT_EQ(show(frame.changedBands(8)), show({{0, 0, width, height}}));
    Screen screen;
    // take() compares and copies rows 0 to height - 1 inclusive. clearChanged() drops the
    // all-changed state, so the second take is judged against this copy.
    frame.take(screen.pixels.data(), 0, height - 1);
    frame.clearChanged();
    frame.take(screen.pixels.data(), 0, height - 1);
    EXPECT_FALSE(frame.anyChanged());
    EXPECT_EQ(show(frame.changedBands(8)), "");
    EXPECT_EQ(std::memcmp(frame.pixels(), screen.pixels.data(), screen.pixels.size() * sizeof(Colour)), 0);
}

// Rows 3, 4 and 5 are adjacent, so they form one band spanning x 10 to 40: width 31, height 3.
// With at most 2 bands, rows 10, 12, 100 and 300 have gaps of 2, 88 and 200. Joining the smallest
// gaps first gives rows 10 to 100 (height 91) over x 1 to 3 (width 3), and row 300 stays alone.
TEST(ShownFrame, ChangedPixelsComeOutAsBandsOfTheirRowsAndColumns)
{
    const struct {
        const char* what;
        std::vector<std::pair<int, int>> changed; // x, y
        int maxBands;
        std::vector<Rect> want;
    } cases[] = {
        {"one pixel", {{5, 7}}, 8, {{5, 7, 1, 1}}},
        {"a corner each", {{0, 0}, {719, 479}}, 8, {{0, 0, 1, 1}, {719, 479, 1, 1}}},
        {"adjacent rows join, as wide as the widest", {{10, 3}, {40, 4}, {20, 5}}, 8, {{10, 3, 31, 3}}},
        {"too many: the closest neighbours join",
         {{1, 10}, {2, 12}, {3, 100}, {4, 300}},
         2,
         {{1, 10, 3, 91}, {4, 300, 1, 1}}},
    };
    for (const auto& c : cases) {
        platform::ShownFrame frame;
        frame.reset(width, height);
        Screen screen;
        frame.take(screen.pixels.data(), 0, height - 1);
        frame.clearChanged();
        for (const auto& [x, y] : c.changed)
            screen.at(x, y) = 0xFFFFFFFFu;
        frame.take(screen.pixels.data(), 0, height - 1);
        EXPECT_EQ(show(frame.changedBands(c.maxBands)), show(c.want)) << c.what;
        // Besides reporting the bands, the take must leave the frame's copy equal to the screen.
        EXPECT_EQ(std::memcmp(frame.pixels(), screen.pixels.data(), screen.pixels.size() * sizeof(Colour)), 0)
            << c.what;
    }
}

TEST(ShownFrame, OnlyTheMarkedRowsAreCompared)
{
    platform::ShownFrame frame;
    frame.reset(width, height);
    Screen screen;
    frame.take(screen.pixels.data(), 0, height - 1);
    frame.clearChanged();
    screen.at(3, 2) = 0xFFFFFFFFu;
    screen.at(3, 9) = 0xFFFFFFFFu;
    // Only rows 5 to 400 are compared and copied. The change in row 9 is reported; the one in row
    // 2 is neither reported nor copied.
    frame.take(screen.pixels.data(), 5, 400);
    EXPECT_EQ(show(frame.changedBands(8)), show({{3, 9, 1, 1}}));
    EXPECT_NE(frame.pixels()[2 * width + 3], 0xFFFFFFFFu) << "a row outside the marks was copied";
}

// Valid UTF-8 is kept as it is, and any other byte is read as Latin-1 and encoded. For example
// 0xE9 becomes C3 A9, 0xFF becomes C3 BF, and the cut-off E2 82 becomes two such characters: C3 A2
// C2 82.
TEST(TitleText, Utf8StaysAndOtherBytesAreLatin1)
{
    const struct {
        std::string title, want;
    } cases[] = {
        {"Orvanel - 7", "Orvanel - 7"}, {"caf\xc3\xa9", "caf\xc3\xa9"},           {"caf\xe9", "caf\xc3\xa9"},
        {"\xff", "\xc3\xbf"},           {"cut \xe2\x82", "cut \xc3\xa2\xc2\x82"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::displayTitle(c.title), c.want) << "title \"" << c.title << "\"";
}

// Each character is 8 x 8 at 1x. "Orvanel - 1" has 11 characters, so 10x is 880 x 80, at x = (1280
// - 880) / 2 = 200 and y = (85 - 80) / 2 = 2. Seventeen characters at 10x would be 1360 wide, so
// 9x gives 1224, at x = 28. In the 150-wide side bars, 88 at 1x fits but 176 at 2x does not. At
// 720 x 494 the bars are (494 - 480) / 2 = 7 high.
TEST(BarTitle, LargestWholeScaleCentredInTheRoomiestBarOrNone)
{
    const struct {
        int windowWidth, windowHeight;
        const char* title;
        Rect want; // the title's cells; empty for none
        int scale;
    } cases[] = {
        // Bars above and below 85 pixels high: 10x is as tall as fits.
        {1280, 1024, "Orvanel - 1", {200, 2, 880, 80}, 10},
        // The same bars, a title too wide for 10x.
        {1280, 1024, "Orvanel - 1234567", {28, 6, 1224, 72}, 9},
        // Bars left and right 150 pixels wide: 1x is the most "Orvanel - 1" fits.
        {1920, 1080, "Orvanel - 1", {31, 536, 88, 8}, 1},
        {1920, 1080, "Orvanel", {19, 532, 112, 16}, 2},
        // Side bars too narrow for a title of 19 characters at 1x.
        {1366, 768, "Orvanel - 123456789", {0, 0, 0, 0}, 0},
        // No bars at all, and bars under 8 pixels high.
        {720, 480, "Orvanel", {0, 0, 0, 0}, 0},
        {720, 494, "Orvanel", {0, 0, 0, 0}, 0},
    };
    for (const auto& c : cases) {
        const Rect picture = platform::letterbox(c.windowWidth, c.windowHeight, width, height);
        const platform::BarTitle have = platform::placeBarTitle(c.windowWidth, c.windowHeight, picture, c.title);
        EXPECT_EQ(show(have.area), show(c.want)) << c.windowWidth << "x" << c.windowHeight << " \"" << c.title << "\"";
        EXPECT_EQ(have.scale, c.scale) << c.windowWidth << "x" << c.windowHeight << " \"" << c.title << "\"";
    }
}

TEST(BarTitle, InkIsEachGlyphPixelAsASquareOfTheScale)
{
    // "!" at 3x from (30, 60): its top row is 0x30, columns 2 and 3.
    const platform::BarTitle place{{30, 60, 24, 24}, 3};
    // Each ink pixel becomes a 3 x 3 square. Columns 2 and 3 start at 30 + 2 * 3 = 36 and 30 + 3 *
    // 3 = 39, both in row 60.
    const std::vector<Rect> ink = platform::titleInk(place, "!");
    ASSERT_EQ(ink.size(), 18u); // the glyph's ink pixels: 2 + 4 + 4 + 4 + 2 + 0 + 2
    EXPECT_EQ(show(ink[0]), show({36, 60, 3, 3}));
    EXPECT_EQ(show(ink[1]), show({39, 60, 3, 3}));
    // A default BarTitle, with scale 0, means there is no title, so no ink is produced.
    EXPECT_TRUE(platform::titleInk({}, "Orvanel").empty());
}

} // namespace
