// The platform on its own, windowless: the screen, images, discs, text,
// puts and pixel reads, the nesting lock and its marks, the title, the key
// queue, the mouse state, the reads and the skipped sleeps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "case_names.h"
#include "platform.h"
#include "platform_state.h"
#include "windowless.h"

namespace {

using orvanel::tests::ByWhat;
using orvanel::tests::caseName;
using platform::Colour;

constexpr Colour black = 0xFF000000u;
constexpr Colour red = 0xFFFF0000u;
constexpr int width = 720;
constexpr int height = 480;

// Fixture for every screen test: SetUp clears the platform and opens a 720 x 480 screen at 32
// bits, and TearDown clears it again so the next test can open its own screen, since a second open
// without a reset is refused.
class Platform : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::windowless::resetPlatform();
        ASSERT_TRUE(platform::openScreen(width, height, 32).ok);
    }
    void TearDown() override { platform::windowless::resetPlatform(); }

    // Reads the screen row-major as y * width + x with no bounds check, so callers must keep x in
    // 0..719 and y in 0..479.
    static Colour at(int x, int y) { return platform::screenPixels()[static_cast<std::size_t>(y * width + x)]; }

    // The columns of row y holding the colour, as first..last; {-1, -1} if none.
    static std::pair<int, int> run(int y, Colour colour)
    {
        // Only the outermost matches are kept, so a row holding two separate runs of the colour
        // reports the left end of the first and the right end of the last.
        int first = -1, last = -1;
        for (int x = 0; x < width; ++x)
            if (at(x, y) == colour) {
                if (first < 0)
                    first = x;
                last = x;
            }
        return {first, last};
    }

    // The first and last rows in which run finds the colour, or {-1, -1} if none do; rows without
    // the colour between them go unnoticed.
    static std::pair<int, int> rowsHolding(Colour colour)
    {
        int first = -1, last = -1;
        for (int y = 0; y < height; ++y)
            if (run(y, colour).first >= 0) {
                if (first < 0)
                    first = y;
                last = y;
            }
        return {first, last};
    }

    // Reads the handoff's changed-row marks while holding it, so the read cannot interleave with
    // another thread touching the marks.
    static std::pair<int, int> changedRows()
    {
        platform::PlatformState& f = platform::platformState();
        std::lock_guard guard(f.handoff);
        return {f.handoff.changedFirst(), f.handoff.changedLast()};
    }

    // Clears the marks so a test sees only the rows its own drawing marked, not the rows the open
    // in SetUp marked.
    static void clearMarks()
    {
        platform::PlatformState& f = platform::platformState();
        std::lock_guard guard(f.handoff);
        f.handoff.clearMarks();
    }
};

// A fresh screen for each case of a table.
template <typename Case>
class PlatformCases : public Platform, public ::testing::WithParamInterface<Case> {
};

TEST_F(Platform, OpensClearedToOpaqueBlack)
{
    for (Colour c : platform::screenPixels())
        ASSERT_EQ(c, black);
    EXPECT_EQ(platform::screenPixels().size(), std::size_t{width * height});
}

// The reset drops the screen SetUp opened, so the first image request has no screen. Then 16 bits
// and zero width are refused, one open succeeds, a second is refused, and so are an empty image
// and one of 2^40 pixels.
TEST_F(Platform, RefusesWhatItCannotShow)
{
    platform::windowless::resetPlatform();
    EXPECT_EQ(platform::createImage(720, 480), nullptr) << "no image without a screen";
    EXPECT_FALSE(platform::openScreen(720, 480, 16).ok);
    EXPECT_FALSE(platform::openScreen(0, 480, 32).ok);
    ASSERT_TRUE(platform::openScreen(720, 480, 32).ok);
    EXPECT_FALSE(platform::openScreen(720, 480, 32).ok) << "one screen per process";
    EXPECT_EQ(platform::createImage(0, 10), nullptr);
    EXPECT_EQ(platform::createImage(1 << 20, 1 << 20), nullptr);
}

TEST_F(Platform, NewImagesAreOpaqueMagenta)
{
    platform::Image* image = platform::createImage(720, 480);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 720);
    EXPECT_EQ(image->height, 480);
    for (Colour c : image->pixels)
        ASSERT_EQ(c, 0xFFFF00FFu);
}

// A disc's middle row spans trunc(cx - r)..trunc(cx + r) and it reaches
// floor(r) rows above and below; every other run ends at the circle's edge.
struct DiscCase {
    // Names the case for test output through PrintTo.
    const char* what;
    float cx, cy, r;
    // top and bottom are the first and last rows expected to hold red; middleLeft and middleRight
    // are the ends of the centre row's run.
    int top, bottom, middleLeft, middleRight;
};
void PrintTo(const DiscCase& c, std::ostream* out)
{
    *out << c.what;
}
using DiscRows = PlatformCases<DiscCase>;

TEST_P(DiscRows, RunsEndAtTheCircle)
{
    const DiscCase& c = GetParam();
    platform::fillCircle(c.cx, c.cy, c.r, red);
    const auto [top, bottom] = rowsHolding(red);
    EXPECT_EQ(top, c.top) << "r " << c.r;
    EXPECT_EQ(bottom, c.bottom) << "r " << c.r;
    // The centre row is the midpoint of the expected rows, for example (83 + 117) / 2 = 100 for
    // radius 17.5.
    const int cy = (c.top + c.bottom) / 2;
    const auto [left, right] = run(cy, red);
    EXPECT_EQ(left, c.middleLeft) << "r " << c.r;
    EXPECT_EQ(right, c.middleRight) << "r " << c.r;
    // The centre column rounds the positive centre by adding 0.5 and truncating, so 100.5 becomes
    // 101 and 100 stays 100.
    const double centreX = std::trunc(static_cast<double>(c.cx) + 0.5);
    for (int y = top; y <= bottom; ++y) {
        const double dy = y - cy;
        // dy never exceeds r here, because the rows run only floor(r) from the centre, so the
        // square root is never taken of a negative number.
        const double half = std::sqrt(static_cast<double>(c.r) * c.r - dy * dy);
        const auto [l, r] = run(y, red);
        EXPECT_EQ(l, static_cast<int>(std::trunc(centreX - half))) << "row " << y << " r " << c.r;
        EXPECT_EQ(r, static_cast<int>(std::trunc(centreX + half))) << "row " << y << " r " << c.r;
        // Besides the ends, every pixel between them must be red, so a run with gaps fails.
        for (int x = l; x <= r; ++x)
            ASSERT_EQ(at(x, y), red) << "a hole at (" << x << ", " << y << ") r " << c.r;
    }
}

// Radius 17.5 at 100: the middle row runs trunc(82.5)..trunc(117.5) = 82..117 and the rows run 100
// - 17..100 + 17 = 83..117. Radius 0.5 at 300 gives the one row 200 with columns
// trunc(299.5)..trunc(300.5) = 299..300.
INSTANTIATE_TEST_SUITE_P(Platform, DiscRows,
                         ::testing::Values(DiscCase{"radius 9", 100, 100, 9.0f, 91, 109, 91, 109},
                                           DiscCase{"radius 17.5", 100, 100, 17.5f, 83, 117, 82, 117},
                                           // The centre rounds to (101, 100).
                                           DiscCase{"radius 8.5, centre on halves", 100.5f, 99.5f, 8.5f, 92, 108, 92,
                                                    109},
                                           DiscCase{"radius 0.5", 300, 200, 0.5f, 200, 200, 299, 300}),
                         ByWhat());

struct DiscClipCase {
    const char* what;
    float cx, cy, r;
    int top, bottom; // rows expected to hold red, -1 for none
};
void PrintTo(const DiscClipCase& c, std::ostream* out)
{
    *out << c.what;
}
using DiscClipping = PlatformCases<DiscClipCase>;

TEST_P(DiscClipping, KeepsToTheScreenAndRejectsEmptyRadius)
{
    const DiscClipCase& c = GetParam();
    platform::fillCircle(c.cx, c.cy, c.r, red);
    const auto [top, bottom] = rowsHolding(red);
    EXPECT_EQ(top, c.top) << c.what;
    EXPECT_EQ(bottom, c.bottom) << c.what;
}

// The partly-below shot starts at 470 - 17 = 453 and is clipped at the last row 479. In the
// left-of-screen case w = sqrt(4.5 * 4.5 - dy * dy) exceeds 4 only for |dy| up to 2 (dy = 2 gives
// about 4.03), so only rows 98..102 reach column 0.
INSTANTIATE_TEST_SUITE_P(Platform, DiscClipping,
                         ::testing::Values(DiscClipCase{"unadvanced shot below the screen", 360, 500, 18.0f, -1, -1},
                                           DiscClipCase{"shot partly below", 360, 470, 17.5f, 453, 479},
                                           DiscClipCase{"top-left corner", 0, 0, 10.0f, 0, 10},
                                           DiscClipCase{"zero radius", 100, 100, 0.0f, -1, -1},
                                           DiscClipCase{"negative radius", 100, 100, -5.0f, -1, -1},
                                           DiscClipCase{"NaN radius", 100, 100, std::nanf(""), -1, -1},
                                           DiscClipCase{"NaN centre", std::nanf(""), 100, 5.0f, -1, -1},
                                           DiscClipCase{"huge radius covers the screen", 360, 240, 1e30f, 0, 479},
                                           DiscClipCase{"far-off centre", -1e30f, 1e30f, 5.0f, -1, -1},
                                           // trunc(-5 + w) is 0 while w > 4: the runs of rows 98..102 end on column 0.
                                           DiscClipCase{"left of the screen, edge within a pixel", -5, 100, 4.5f, 98,
                                                        102}),
                         ByWhat());

// Checks that clipping holds across as well as down: the row runs from column 0 to the last
// column, 719.
TEST_F(Platform, AHugeDiscFillsWholeRows)
{
    platform::fillCircle(360, 240, 1e30f, red);
    EXPECT_EQ(run(0, red), std::make_pair(0, 719));
}

// "OW!!" as the glyph rows give it, leftmost pixel the most significant bit.
TEST_F(Platform, TextDrawsExactGlyphInkOnly)
{
    // Indexed as rows[character][glyph row], each byte one row of an 8-pixel-wide cell.
    const std::uint8_t rows[4][8] = {
        {0x38, 0x6C, 0xC6, 0xC6, 0xC6, 0x6C, 0x38, 0x00},
        {0xC6, 0xC6, 0xC6, 0xD6, 0xFE, 0xEE, 0xC6, 0x00},
        {0x30, 0x78, 0x78, 0x78, 0x30, 0x00, 0x30, 0x00},
        {0x30, 0x78, 0x78, 0x78, 0x30, 0x00, 0x30, 0x00},
    };
    // A ground unlike black is copied over the whole screen first, so any pixel the text leaves
    // alone can be told apart from ink.
    constexpr Colour ground = 0x12345678u;
    platform::Image* image = platform::createImage(720, 480);
    std::fill(image->pixels.begin(), image->pixels.end(), ground);
    platform::putImage(0, 0, *image);
    platform::drawText(190, 112, "OW!!", black);
    // The checked window, columns 180..239 by rows 100..129, surrounds the 32 x 8 block of four
    // cells, so ink drawn outside the cells also fails.
    for (int y = 100; y < 130; ++y)
        for (int x = 180; x < 240; ++x) {
            const int cx = x - 190, cy = y - 112;
            // cx / 8 picks the character's cell, because cells lie 8 columns apart, and 0x80 >>
            // (cx % 8) picks its column's bit.
            const bool ink = cx >= 0 && cx < 32 && cy >= 0 && cy < 8 && (rows[cx / 8][cy] & (0x80 >> (cx % 8)));
            ASSERT_EQ(at(x, y), ink ? black : ground) << "at (" << x << ", " << y << ")";
        }
}

// "W" has ink in its top-left pixel, so the cell's corner is visible.
struct TextPointCase {
    // x and y are where the text is asked for; wantX and wantY are where the cell's top-left pixel
    // is expected after rounding.
    float x, y;
    int wantX, wantY;
};
void PrintTo(const TextPointCase& c, std::ostream* out)
{
    *out << "(" << c.x << ", " << c.y << ")";
}
using TextPoint = PlatformCases<TextPointCase>;

TEST_P(TextPoint, RoundsHalvesAwayFromZero)
{
    const TextPointCase& c = GetParam();
    platform::drawText(c.x, c.y, "W", red);
    // The glyph's first row is C6: ink at cell columns 0, 1, 5, 6.
    int wantTopRow = c.wantY < 0 ? 0 : c.wantY;
    const auto [left, right] = run(wantTopRow, red);
    // When wantX is -1, ink column 0 falls on screen column -1 and is clipped, so the run starts
    // at column 0. The right end is wantX + 6 either way: for -0.5 that is -1 + 6 = 5.
    const int firstInk = c.wantX < 0 ? 0 : c.wantX;
    EXPECT_EQ(left, firstInk) << "x " << c.x;
    EXPECT_EQ(right, c.wantX + 6) << "x " << c.x;
    EXPECT_EQ(rowsHolding(red).first, wantTopRow) << "y " << c.y;
}

// Halves round away from zero: 10.5 goes to 11 and -0.5 to -1, while 10.49 goes to 10 and -0.49 to
// 0.
INSTANTIATE_TEST_SUITE_P(Platform, TextPoint,
                         ::testing::Values(TextPointCase{10.5f, 20.5f, 11, 21}, TextPointCase{10.49f, 20.49f, 10, 20},
                                           TextPointCase{-0.5f, 5.0f, -1, 5}, TextPointCase{-0.49f, 5.0f, 0, 5},
                                           TextPointCase{0.5f, -0.5f, 1, -1}, TextPointCase{9.5f, 0.0f, 10, 0}),
                         [](const ::testing::TestParamInfo<TextPointCase>& info) {
                             // Holds the case name built from both coordinates in %g form.
                             char words[48];
                             std::snprintf(words, sizeof words, "x %g y %g", static_cast<double>(info.param.x),
                                           static_cast<double>(info.param.y));
                             return caseName(words);
                         });

TEST_F(Platform, TextClipsPerPixel)
{
    // Ink columns 0 and 1 land on 716 and 717; columns 5 and 6 would land on 721 and 722, past the
    // right edge.
    platform::drawText(716, 476, "W", red); // only the cell's top-left 4 x 4 shows
    EXPECT_EQ(run(476, red), std::make_pair(716, 717));
    EXPECT_EQ(rowsHolding(red), std::make_pair(476, 479));
}

TEST_F(Platform, TextSkipsBytesWithoutGlyph)
{
    // None of these three bytes has a glyph, so nothing at all is drawn.
    platform::drawText(10, 10, "b\x01\xff", red);
    EXPECT_EQ(rowsHolding(red), std::make_pair(-1, -1));
}

TEST_F(Platform, TextBlankTakesItsCell)
{
    platform::drawText(10, 10, " W", red);
    // The blank's cell takes columns 10..17, so the first ink of the W lands on column 18.
    EXPECT_EQ(run(10, red).first, 18);
}

struct PutCase {
    const char* what;
    float x, y;
};
void PrintTo(const PutCase& c, std::ostream* out)
{
    *out << c.what;
}
using Put = PlatformCases<PutCase>;

TEST_P(Put, CopiesEveryValueAndClipsAtEachEdge)
{
    const PutCase& c = GetParam();
    // Each pixel holds a different value, so a pixel copied to the wrong place shows.
    platform::Image small{4, 3, std::vector<Colour>(12)}; // a plain image, not one the platform made
    for (std::size_t i = 0; i < small.pixels.size(); ++i)
        small.pixels[i] = 0x00ABCD00u + static_cast<Colour>(i); // alpha 0 kept as is
    const platform::Image* image = &small;
    clearMarks(); // opening marks every row
    platform::putImage(c.x, c.y, *image);
    // Rounds half away from zero as the platform is expected to: 1.5 gives trunc(2.0) = 2, 2.4
    // gives trunc(2.9) = 2, and -2 gives trunc(-2.5) = -2.
    const int left = static_cast<int>(std::trunc(c.x + (c.x > 0 ? 0.5 : -0.5)));
    const int top = static_cast<int>(std::trunc(c.y + (c.y > 0 ? 0.5 : -0.5)));
    // Counts the pixels the put changed; the wholly-outside case changes none, so its marks go
    // unchecked.
    int changed = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int ix = x - left, iy = y - top;
            const bool inside = ix >= 0 && ix < 4 && iy >= 0 && iy < 3;
            // Inside the placed 4 x 3 block the value must equal the image's value at the same
            // offset; everywhere else the screen must still be black.
            const Colour want = inside ? image->pixels[static_cast<std::size_t>(iy * 4 + ix)] : black;
            if (at(x, y) != black)
                ++changed;
            ASSERT_EQ(at(x, y), want) << c.what << " at (" << x << ", " << y << ")";
        }
    if (changed > 0) {
        // The marks are the image's three rows clipped to the screen: with top -1 they are 0..1,
        // and with top 478 they are 478..479.
        EXPECT_EQ(changedRows().first, std::max(top, 0)) << c.what;
        EXPECT_EQ(changedRows().second, std::min(top + 2, height - 1)) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Platform, Put,
                         ::testing::Values(PutCase{"inside", 10, 20}, PutCase{"past left", -2, 5},
                                           PutCase{"past top", 7, -1}, PutCase{"past right", 718, 9},
                                           PutCase{"past bottom", 3, 478}, PutCase{"rounded", 1.5f, 2.4f},
                                           PutCase{"wholly outside", 720, 0}),
                         ByWhat());

// Coordinates round like puts: 718.5 reads column 719, and -0.49 reads column 0. Those rounding to
// -1, 720 or 480, and NaN, fall outside and read opaque white, as does a null image. Pixel (5, 5)
// keeps the image's new magenta.
TEST_F(Platform, PixelReadGivesStoredValueOrWhiteOutside)
{
    platform::Image* image = platform::createImage(720, 480);
    image->pixels[0] = 0x00000000u;
    image->pixels[719] = 0xFF000000u;
    image->pixels[479 * 720 + 719] = 0x01020304u;
    struct Case {
        float x, y;
        Colour want;
    };
    const Case cases[] = {
        {0, 0, 0x00000000u},      {719, 0, 0xFF000000u},           {719, 479, 0x01020304u}, {718.5f, 0, 0xFF000000u},
        {-0.49f, 0, 0x00000000u}, {-0.5f, 0, 0xFFFFFFFFu},         {720, 0, 0xFFFFFFFFu},   {0, 480, 0xFFFFFFFFu},
        {719.5f, 0, 0xFFFFFFFFu}, {std::nanf(""), 0, 0xFFFFFFFFu}, {5, 5, 0xFFFF00FFu},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::readPixel(image, c.x, c.y), c.want) << "at (" << c.x << ", " << c.y << ")";
    EXPECT_EQ(platform::readPixel(nullptr, 0, 0), 0xFFFFFFFFu);
}

TEST_F(Platform, LockNestsAndOnlyTheOutermostReleases)
{
    // Tries the handoff from a separate thread, as the window would, and releases it at once if it
    // got it. The join comes before got is read, so the result shows whether the test thread holds
    // the lock.
    auto windowCanLock = [] {
        bool got = false;
        std::thread window([&] {
            got = platform::platformState().handoff.try_lock();
            if (got)
                platform::platformState().handoff.unlock();
        });
        window.join();
        return got;
    };
    EXPECT_TRUE(windowCanLock());
    platform::lockScreen();
    platform::lockScreen();
    // After the draw takes and drops the lock on its own, the two outer locks must still hold it.
    platform::fillCircle(50, 50, 3, red); // locks and unlocks by itself, nested
    EXPECT_FALSE(windowCanLock());
    platform::unlockScreen(-1, -1);
    EXPECT_FALSE(windowCanLock()) << "an inner unlock only counts";
    platform::unlockScreen(-1, -1);
    EXPECT_TRUE(windowCanLock());
    platform::unlockScreen(-1, -1); // unbalanced: ignored
    EXPECT_TRUE(windowCanLock());
}

// In an unlock, -1 leaves an end open. A negative first becomes row 0, and a last of -1 or past
// the screen becomes row 479. A first past the last marks nothing, which reads as the cleared (0,
// -1).
TEST_F(Platform, UnlockMarksRows)
{
    struct Case {
        int first, last;
        std::pair<int, int> want;
    };
    const Case cases[] = {
        {-1, -1, {0, 479}},    {5, 10, {5, 10}},       {-3, 7, {0, 7}},
        {100, -1, {100, 479}}, {470, 900, {470, 479}}, {10, 5, {0, -1}},
    };
    for (const Case& c : cases) {
        clearMarks();
        platform::lockScreen();
        platform::unlockScreen(c.first, c.last);
        EXPECT_EQ(changedRows(), c.want) << "unlock(" << c.first << ", " << c.last << ")";
    }
    clearMarks();
    platform::lockScreen();
    platform::unlockScreen();
    EXPECT_EQ(changedRows(), std::make_pair(0, -1)) << "the plain unlock marks nothing";
}

// A title of 200 bytes keeps only its first 127.
TEST_F(Platform, TitleKeepsAtMost127Bytes)
{
    platform::setTitle("Orvanel");
    EXPECT_EQ(platform::title(), "Orvanel");
    platform::setTitle(std::string(200, 'x'));
    EXPECT_EQ(platform::title(), std::string(127, 'x'));
}

// Uses a queue of its own, not the platform's; each push is one key string, popped whole, and an
// empty queue pops "".
TEST(KeyQueue, KeepsOrderAndDropsTheOldestPastFifteen)
{
    platform::KeyQueue queue;
    EXPECT_EQ(queue.pop(), "");
    queue.push("a");
    queue.push("\xff"
               "H");
    queue.push("\x1b");
    EXPECT_EQ(queue.pop(), "a");
    EXPECT_EQ(queue.pop(), "\xff"
                           "H");
    EXPECT_EQ(queue.pop(), "\x1b");
    EXPECT_EQ(queue.pop(), "");

    // Pushes the 15 keys 'a' through 'o', filling the queue.
    for (char c = 'a'; c < 'a' + 15; ++c)
        queue.push(std::string(1, c));
    EXPECT_EQ(queue.size(), 15);
    queue.push("p"); // the 16th: "a" is dropped
    EXPECT_EQ(queue.size(), 15);
    std::string got;
    for (std::string key = queue.pop(); !key.empty(); key = queue.pop())
        got += key;
    EXPECT_EQ(got, "bcdefghijklmnop");
}

// A reading is valid only when focused, not minimised, and the pointer last moved onto columns
// 0..719 and rows 0..479. Otherwise every field of the reading, wheel included, is -1.
TEST(MouseTracker, ReadsMinusOneUnlessActiveAndOverTheScreen)
{
    struct Case {
        const char* what;
        bool focused, minimized, moved;
        int x, y;
        bool valid;
    };
    const Case cases[] = {
        {"active, inside", true, false, true, 10, 20, true},
        {"top-left corner is in", true, false, true, 0, 0, true},
        {"bottom-right pixel is in", true, false, true, 719, 479, true},
        {"right edge is out", true, false, true, 720, 5, false},
        {"bottom edge is out", true, false, true, 5, 480, false},
        {"letterbox bar", true, false, true, -1, 5, false},
        {"not focused", false, false, true, 10, 20, false},
        {"minimised", true, true, true, 10, 20, false},
        {"pointer never entered", true, false, false, 10, 20, false},
    };
    for (const Case& c : cases) {
        // A new tracker for each case, so no focus, pointer or button state carries over between
        // cases.
        platform::MouseTracker mouse(width, height);
        mouse.focusChanged(c.focused);
        mouse.minimizedChanged(c.minimized);
        if (c.moved)
            mouse.pointerMoved(c.x, c.y);
        // Button arguments are bit values (1, 2, 4 and 16 appear in these tests), so pressing 1
        // and 16 reads 17.
        mouse.buttonDown(2);
        const platform::MouseReading r = mouse.read();
        if (c.valid) {
            EXPECT_EQ(r.x, c.x) << c.what;
            EXPECT_EQ(r.y, c.y) << c.what;
            EXPECT_EQ(r.buttons, 2) << c.what;
            EXPECT_EQ(r.status, 0) << c.what;
        } else {
            EXPECT_EQ(r.x, -1) << c.what;
            EXPECT_EQ(r.y, -1) << c.what;
            EXPECT_EQ(r.wheel, -1) << c.what;
            EXPECT_EQ(r.buttons, -1) << c.what;
            EXPECT_EQ(r.status, -1) << c.what;
        }
    }
}

// Leaving the screen makes reads invalid but keeps the held buttons, and a release made outside
// still takes effect. Losing and regaining focus clears the buttons to 0.
TEST(MouseTracker, FocusChangeClearsButtonsAndLeavingKeepsThem)
{
    platform::MouseTracker mouse(width, height);
    mouse.focusChanged(true);
    mouse.pointerMoved(5, 5);
    mouse.buttonDown(1);
    mouse.buttonDown(16);
    EXPECT_EQ(mouse.read().buttons, 17);
    mouse.pointerLeft(); // dragged outside while held
    EXPECT_EQ(mouse.read().buttons, -1);
    mouse.buttonUp(16);
    mouse.pointerMoved(6, 6);
    EXPECT_EQ(mouse.read().buttons, 1) << "the release outside was kept";
    mouse.focusChanged(false);
    mouse.focusChanged(true);
    EXPECT_EQ(mouse.read().buttons, 0);
}

// A click between two reads: each step is "d1"/"u1" (button 1 down/up),
// "r" (a read, whose buttons are the next of want), "f"/"F" (focus lost and
// gained), "o"/"i" (pointer to a letterbox bar and back over the screen).
struct PendingCase {
    const char* what;
    const char* steps;
    // One expected buttons value for each "r" in steps, in order.
    std::vector<int> want;
};

void PrintTo(const PendingCase& c, std::ostream* out)
{
    *out << c.what << " [" << c.steps << "]";
}

// A plain parameterised test, not the Platform fixture, because the tracker is built directly and
// needs no screen.
class PendingPresses : public ::testing::TestWithParam<PendingCase> {};

TEST_P(PendingPresses, ShowEachClickOnceAndItsReleaseBeforeTheNext)
{
    const PendingCase& c = GetParam();
    platform::MouseTracker mouse(width, height);
    mouse.focusChanged(true);
    mouse.pointerMoved(10, 10);
    std::vector<int> have;
    for (const char* step = c.steps; *step != '\0'; ++step) {
        switch (*step) {
        // The digit after 'd' or 'u' is the button value, and step moves past it, so only
        // single-digit buttons can be written.
        case 'd': mouse.buttonDown(*++step - '0'); break;
        case 'u': mouse.buttonUp(*++step - '0'); break;
        case 'r': have.push_back(mouse.read().buttons); break;
        case 'f': mouse.focusChanged(false); break;
        case 'F': mouse.focusChanged(true); break;
        case 'o': mouse.pointerMoved(-1, 5); break;
        case 'i': mouse.pointerMoved(10, 10); break;
        default: break;
        }
    }
    EXPECT_EQ(have, c.want) << "have the reads' buttons on the left, want on the right";
}

// For "d1u1rd1rr", the first read shows the quick click as 1 and the second shows its release as
// 0. Only the third read shows the new press, 1.
INSTANTIATE_TEST_SUITE_P(
    MouseTracker, PendingPresses,
    ::testing::Values(
        PendingCase{"a held click", "rd1rru1r", {0, 1, 1, 0}},
        PendingCase{"a click within one frame", "rd1u1rr", {0, 1, 0}},
        PendingCase{"two clicks within one frame count once", "rd1u1d1u1rrr", {0, 1, 0, 0}},
        PendingCase{"clicks a read apart each count, each a read later", "d1u1rd1u1rrd1u1rr", {1, 0, 1, 0, 1}},
        PendingCase{"a click right after a quick one waits a read", "d1u1rd1rr", {1, 0, 1}},
        PendingCase{"a quick click while another button is held", "d2rd1u1rr", {2, 3, 2}},
        PendingCase{"two buttons tapped together", "d1d2u1u2rr", {3, 0}},
        PendingCase{"focus lost after the click clears it", "d1u1fFr", {0}},
        PendingCase{"a click over a letterbox bar is not a click", "od1u1ir", {0}},
        PendingCase{"a read outside forgets the click", "d1u1orir", {-1, 0}},
        PendingCase{"a press outside held into the screen stays held", "od1ir", {1}}),
    ByWhat());

// Skipped sleeps add up their positive lengths: 18 + 3,600,000 = 3,600,018, while -5 adds nothing.
// The reset turns skipping off and zeroes the count, so the real 1 ms sleep leaves it at 0.
TEST_F(Platform, SkippedSleepsReturnAtOnceAndAreCounted)
{
    platform::windowless::setSkipSleeps(true);
    platform::sleepMs(18);
    platform::sleepMs(3'600'000); // an hour, had it been slept
    platform::sleepMs(-5);        // stands for no time
    EXPECT_EQ(platform::windowless::skippedSleepMs(), 3'600'018);
    platform::windowless::resetPlatform();
    platform::sleepMs(1); // slept for real again, and not counted
    EXPECT_EQ(platform::windowless::skippedSleepMs(), 0);
}

// Before any input the mouse reads invalid and no key is queued. feedInput passes the platform's
// own tracker and key queue to the callback, and readMouse and readKey then return what it put
// there.
TEST_F(Platform, ReadsGoThroughTheWindowFedState)
{
    EXPECT_EQ(platform::readMouse().status, -1);
    EXPECT_EQ(platform::readKey(), "");
    platform::windowless::feedInput([](platform::MouseTracker& mouse, platform::KeyQueue& keys) {
        mouse.focusChanged(true);
        mouse.pointerMoved(300, 200);
        mouse.buttonDown(4);
        keys.push("\x1b");
    });
    const platform::MouseReading r = platform::readMouse();
    EXPECT_EQ(r.x, 300);
    EXPECT_EQ(r.y, 200);
    EXPECT_EQ(r.buttons, 4);
    EXPECT_EQ(platform::readKey(), "\x1b");
    EXPECT_EQ(platform::readKey(), "");
}

} // namespace
