// The game's rules frame by frame on the windowless platform: throwing,
// flying, landing, scoring, the labels, the drawing, the frame's pause and
// key read (the whole program: whole_game_test.cpp).
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "case_names.h"
#include "game.h"
#include "platform.h"
#include "platform_state.h"
#include "windowless.h"

namespace {

using orvanel::GameState;
using orvanel::screenHeight;
using orvanel::screenWidth;
using orvanel::Shot;
using orvanel::tests::ByWhat;
using platform::Colour;

// The scene's fill colour; with no shots and no label showing, every screen pixel equals it.
// Colours hold alpha in the top byte: the mask cases 0x00000000 and 0xFE000000 differ from black
// only there, and neither scores.
constexpr Colour sceneColour = 0xFF336699u;
constexpr Colour white = 0xFFFFFFFFu;
constexpr Colour black = 0xFF000000u;
constexpr Colour red = 0xFFFF0000u;

// The pointer as one frame's mouse read should see it.
struct Pointer {
    // All three fields default to -1, so a Pointer left at its defaults reads as outside the
    // window.
    int x = -1;
    int y = -1;
    int buttons = -1; // -1: outside the window
};

// A game on the windowless platform with a plain scene and a white mask.
class Game : public ::testing::Test {
protected:
    // The platform is reset before the screen opens, so no pointer, key, title or pause count
    // carries over from an earlier test. The mask starts all white, so no landing scores until a
    // test paints a black pixel with setMask.
    void SetUp() override
    {
        platform::windowless::resetPlatform();
        ASSERT_TRUE(platform::openScreen(screenWidth, screenHeight, orvanel::screenBitsPerPixel).ok);
        platform::setTitle(orvanel::gameTitle);
        state = std::make_unique<GameState>();
        state->backgroundImage = platform::createImage(screenWidth, screenHeight);
        state->maskImage = platform::createImage(screenWidth, screenHeight);
        std::fill(state->backgroundImage->pixels.begin(), state->backgroundImage->pixels.end(), sceneColour);
        std::fill(state->maskImage->pixels.begin(), state->maskImage->pixels.end(), white);
    }
    // Reset again so the next test, or another suite on the same windowless platform, starts from
    // nothing.
    void TearDown() override { platform::windowless::resetPlatform(); }

    void setMask(int x, int y, Colour c)
    {
        // Row-major index; callers keep x in [0, screenWidth) and y in [0, screenHeight).
        state->maskImage->pixels[static_cast<std::size_t>(y * screenWidth + x)] = c;
    }

    // One frame: the mouse read sees p, then the logic and the drawing run.
    void frame(Pointer p)
    {
        // The pointer is set before stepShots because that step's mouse read is what throws.
        // Drawing after the step means the screen shows the state this frame left.
        platform::windowless::setPointer(p.x, p.y, p.buttons);
        orvanel::stepShots(*state);
        orvanel::drawScene(*state);
    }
    // A click: pressed this frame, released the next.
    void click(int x, int y)
    {
        // The release frame matters: a throw needs a fresh press, so a later click throws only if
        // the button was seen up in between.
        frame({x, y, 1});
        frame({x, y, 0});
    }
    void idle(int frames)
    {
        // Button 0 at (5, 5): inside the window with nothing pressed, so no throw.
        for (int i = 0; i < frames; ++i)
            frame({5, 5, 0});
    }

    // Reads the drawn frame, row-major like setMask.
    static Colour at(int x, int y) { return platform::screenPixels()[static_cast<std::size_t>(y * screenWidth + x)]; }

    std::unique_ptr<GameState> state;
};

// The game above, once for each case of a table.
template <typename Case>
class GameCases : public Game, public ::testing::WithParamInterface<Case> {
};

TEST_F(Game, ShotFliesTwentyFramesAndLandsOnTheClickedPoint)
{
    setMask(100, 100, black);
    frame({100, 100, 1}); // frame 1: thrown and advanced once
    ASSERT_EQ(state->shotCount, 1);
    const Shot& shot = state->shots[0];
    EXPECT_EQ(shot.targetX, 100);
    EXPECT_EQ(shot.targetY, 100);
    EXPECT_EQ(shot.framesLeft, 19);
    // Integer division truncates toward zero: (100 - 360) / 2 is -130, so the start is 230.
    const double startX = (100 - 360) / 2 + 360; // 230
    // Each step covers a sixth of the distance left: 230 + (100 - 230) / 6 is about 208.33 after
    // frame 1.
    EXPECT_DOUBLE_EQ(shot.x, startX + (100 - startX) / 6.0);
    EXPECT_DOUBLE_EQ(shot.y, 500.0 + (100 - 500.0) / 6.0);
    for (int f = 2; f <= 19; ++f) {
        frame({100, 100, 0});
        ASSERT_EQ(state->shotCount, 1) << "frame " << f;
        EXPECT_EQ(state->shots[0].framesLeft, 20 - f) << "frame " << f;
        EXPECT_EQ(platform::title(), "Orvanel") << "frame " << f;
    }
    // The black mask pixel at the target is what makes this landing score and retitle the window.
    frame({100, 100, 0}); // frame 20: lands
    EXPECT_EQ(state->shotCount, 0);
    EXPECT_EQ(state->score, 1);
    EXPECT_EQ(platform::title(), "Orvanel - 1");
}

struct StartCase {
    int mouseX;
    double startX;
};
// gtest prints the parameter with this, so a failure names the case.
void PrintTo(const StartCase& c, std::ostream* out)
{
    *out << "mouseX " << c.mouseX;
}
using StartingX = GameCases<StartCase>;

// The start x is (mouseX - 360) / 2 + 360 in integer arithmetic. For mouseX 1, (1 - 360) / 2 is
// -179, giving 181, where flooring would give 180. For 361, 1 / 2 is 0, giving 360.
TEST_P(StartingX, IsHalfwayToTheMiddleTruncatedTowardZero)
{
    const StartCase& c = GetParam();
    frame({c.mouseX, 50, 1});
    ASSERT_EQ(state->shotCount, 1);
    EXPECT_DOUBLE_EQ(state->shots[0].x, c.startX + (c.mouseX - c.startX) / 6.0) << "mouseX " << c.mouseX;
}

INSTANTIATE_TEST_SUITE_P(Game, StartingX,
                         ::testing::Values(StartCase{0, 180}, StartCase{1, 181}, StartCase{719, 539},
                                           StartCase{360, 360}, StartCase{361, 360}),
                         [](const ::testing::TestParamInfo<StartCase>& info) {
                             // Test names come out as mouseX0, mouseX1 and so on.
                             return "mouseX" + std::to_string(info.param.mouseX);
                         });

// Frame by frame: which presses throw a shot.
struct PressCase {
    const char* what;
    std::vector<Pointer> frames;
    std::vector<int> shotsAfter; // shotCount after each frame
};
void PrintTo(const PressCase& c, std::ostream* out)
{
    *out << c.what;
}
using Presses = GameCases<PressCase>;

// Each case needs shotsAfter as long as frames, one count per frame.
TEST_P(Presses, OnlyAFreshPressInsideTheActiveWindowThrows)
{
    const PressCase& c = GetParam();
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
        frame(c.frames[i]);
        EXPECT_EQ(state->shotCount, c.shotsAfter[i]) << c.what << ", frame " << i + 1;
    }
}

// A change from button 1 to buttons 3 while held is not a fresh press. After a read outside the
// window, a press is not fresh until a release has been seen.
INSTANTIATE_TEST_SUITE_P(
    Game, Presses,
    ::testing::Values(
        PressCase{"held from the first read", {{10, 10, 1}}, {1}},
        PressCase{"holding throws once", {{10, 10, 1}, {10, 10, 1}, {10, 10, 1}}, {1, 1, 1}},
        PressCase{"release then press", {{10, 10, 1}, {10, 10, 0}, {10, 10, 2}}, {1, 1, 2}},
        PressCase{"any button", {{10, 10, 16}, {10, 10, 0}, {10, 10, 4}}, {1, 1, 2}},
        PressCase{"press after an outside read", {{-1, -1, -1}, {10, 10, 1}, {10, 10, 0}, {10, 10, 1}}, {0, 0, 0, 1}},
        PressCase{"held button changing set", {{10, 10, 1}, {10, 10, 3}}, {1, 1}},
        PressCase{"no button", {{10, 10, 0}, {10, 10, 0}}, {0, 0}}),
    ByWhat());

TEST_F(Game, ALandingHoldsEveryLaterShotStillForThatFrame)
{
    // A thrown in frame 1, B in frame 3 (the earliest after a release).
    frame({100, 100, 1});
    // This release lets frame 3's press count as fresh, while frames 4 to 19 keep the button held
    // and throw nothing more.
    frame({100, 100, 0});
    frame({200, 200, 1});
    for (int f = 4; f <= 19; ++f)
        frame({200, 200, 1});
    ASSERT_EQ(state->shotCount, 2);
    // Copied by value, because after A lands B moves to index 0.
    const Shot before = state->shots[1];
    frame({200, 200, 1}); // frame 20: A lands, B stands still
    ASSERT_EQ(state->shotCount, 1);
    EXPECT_EQ(state->shots[0].framesLeft, before.framesLeft);
    EXPECT_EQ(state->shots[0].x, before.x);
    EXPECT_EQ(state->shots[0].y, before.y);
    int landedIn = 0;
    for (int f = 21; f <= 30 && landedIn == 0; ++f) {
        frame({200, 200, 1});
        if (state->shotCount == 0)
            landedIn = f;
    }
    // B, thrown in frame 3 with 19 frames left, would land in frame 22. The frame-20 stall moves
    // it to 23.
    EXPECT_EQ(landedIn, 23) << "B would land in frame 22 without the stall";
}

TEST_F(Game, AShotThrownInALandingFrameKeepsItsStartAndRadius18)
{
    frame({100, 100, 1});
    for (int f = 2; f <= 18; ++f)
        frame({100, 100, 0});
    frame({100, 100, 0}); // frame 19: A drawn with framesLeft 1
    // Mouse x 400 gives a start of (400 - 360) / 2 + 360 = 380.
    frame({400, 470, 1}); // frame 20: A lands, B thrown and not advanced
    ASSERT_EQ(state->shotCount, 1);
    const Shot& b = state->shots[0];
    EXPECT_EQ(b.framesLeft, 20);
    EXPECT_EQ(b.x, 380.0);
    EXPECT_EQ(b.y, 500.0);
    // The disc's top row, 482, lies below every screen row, so no red appears anywhere in column
    // 380.
    for (int y = 0; y < screenHeight; ++y)
        ASSERT_NE(at(380, y), red) << "a radius-18 disc at y 500 reaches up to row 482 only";
}

// Throws in frames 1, 3 and 5 would land in frames 20, 22 and 24. Frame 20 stalls the other two,
// making 23 and 25. Frame 23 stalls the last again, making 26.
TEST_F(Game, AtMostOneShotLandsPerFrameInThrowOrder)
{
    for (int i = 0; i < 3; ++i) {
        frame({100 + i, 100, 1});
        frame({100 + i, 100, 0});
    }
    std::vector<int> landings; // targetX of each landing, by frame
    std::vector<int> counts;
    for (int f = 7; f <= 40; ++f) {
        const int before = state->shotCount;
        // Read before the frame, because a landing removes the shot at index 0.
        const int firstTarget = before > 0 ? state->shots[0].targetX : -1;
        frame({5, 5, 0});
        if (state->shotCount < before) {
            landings.push_back(firstTarget);
            counts.push_back(f);
        }
    }
    EXPECT_EQ(landings, (std::vector<int>{100, 101, 102}));
    EXPECT_EQ(counts, (std::vector<int>{20, 23, 26}));
}

TEST_F(Game, AFullTableThrowsNothingAndSpendsTheClick)
{
    // Shots with 1000 frames left cannot land during the test, so the table stays full.
    state->shotCount = orvanel::shotCapacity;
    for (Shot& s : state->shots)
        s = Shot{10, 10, 1000, 10.0, 10.0};
    frame({50, 50, 0});
    frame({50, 50, 1});
    EXPECT_EQ(state->shotCount, orvanel::shotCapacity);
    // Only the count is cleared. The press in frame 2 was already spent on the full table, so a
    // fresh press must follow a release.
    state->shotCount = 0; // room again, but the button is still held
    frame({50, 50, 1});
    EXPECT_EQ(state->shotCount, 0);
    frame({50, 50, 0});
    frame({50, 50, 1});
    EXPECT_EQ(state->shotCount, 1);
}

struct ZoneCase {
    int x;
    int zone;
};
void PrintTo(const ZoneCase& c, std::ostream* out)
{
    *out << "target x " << c.x;
}
using Zones = GameCases<ZoneCase>;

// Frames 1 and 2 click, 17 idle frames reach frame 19, and the shot lands in frame 20. Timers of
// the zones not hit fall by one each frame, reaching -20.
TEST_P(Zones, ByTargetXAndTheirLabelTimers)
{
    const ZoneCase& c = GetParam();
    setMask(c.x, 300, black);
    click(c.x, 300);
    idle(17);         // frame 19
    frame({5, 5, 0}); // frame 20: lands
    for (int zone = 1; zone <= orvanel::zoneCount; ++zone)
        EXPECT_EQ(state->labelTimer[static_cast<std::size_t>(zone - 1)], zone == c.zone ? 29 : -20)
            << "target x " << c.x << ", zone " << zone;
}

// Each pair sits on both sides of a zone edge: 259|260, 389|390, 499|500.
INSTANTIATE_TEST_SUITE_P(Game, Zones,
                         ::testing::Values(ZoneCase{0, 1}, ZoneCase{259, 1}, ZoneCase{260, 2}, ZoneCase{389, 2},
                                           ZoneCase{390, 3}, ZoneCase{499, 3}, ZoneCase{500, 4}, ZoneCase{719, 4}),
                         [](const ::testing::TestParamInfo<ZoneCase>& info) {
                             return "targetX" + std::to_string(info.param.x);
                         });

using MaskColours = GameCases<Colour>;

// Each colour differs from 0xFF000000 in one channel or more, including alpha alone. idle(18) runs
// past the landing in frame 20.
TEST_P(MaskColours, OnlyExactOpaqueBlackScores)
{
    const Colour c = GetParam();
    setMask(300, 300, c);
    click(300, 300);
    idle(18);
    EXPECT_EQ(state->score, 0) << std::hex << c;
    EXPECT_EQ(platform::title(), "Orvanel") << std::hex << c;
    for (std::int32_t timer : state->labelTimer)
        EXPECT_LE(timer, 0) << std::hex << c;
}

INSTANTIATE_TEST_SUITE_P(Game, MaskColours,
                         ::testing::Values(0xFF010000u, 0xFF000001u, 0x00000000u, 0xFE000000u, 0xFFFF00FFu, white),
                         [](const ::testing::TestParamInfo<Colour>& info) {
                             // "colour" plus eight hex digits is 14 characters and the terminator,
                             // within 16.
                             char name[16];
                             std::snprintf(name, sizeof name, "colour%08x", info.param);
                             return std::string(name);
                         });

// An all-black mask makes every landing score, so each title change marks one hit.
TEST_F(Game, TitleCountsHitsInDecimal)
{
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x)
            setMask(x, y, black);
    const std::vector<std::string> want = {"Orvanel - 1", "Orvanel - 2", "Orvanel - 3", "Orvanel - 4", "Orvanel - 5",
                                           "Orvanel - 6", "Orvanel - 7", "Orvanel - 8", "Orvanel - 9", "Orvanel - 10"};
    std::vector<std::string> got;
    for (int f = 0; f < 60 && got.size() < 10; ++f) {
        const int before = state->score;
        // A click every two frames, ten in all, then nothing.
        frame({20 + f / 2 * 60, 200, f < 20 && f % 2 == 0 ? 1 : 0});
        if (state->score != before)
            got.push_back(platform::title());
    }
    EXPECT_EQ(got, want);
}

// The hit lands in frame 20. Its label is inked in that frame and the 28 after it, and gone in the
// 30th.
TEST_F(Game, LabelShowsFromTheHitFrameFor29Frames)
{
    setMask(600, 300, black);
    click(600, 300);
    idle(17); // frame 19
    // Zone 4's label is at (600, 254); the "O" glyph's row 2 (C6) has ink at cell column 0.
    auto labelInk = [] { return at(600, 256) == black; };
    EXPECT_FALSE(labelInk());
    for (int shown = 1; shown <= 29; ++shown) {
        frame({5, 5, 0});
        ASSERT_TRUE(labelInk()) << "frame " << shown << " of the label";
    }
    frame({5, 5, 0});
    EXPECT_FALSE(labelInk()) << "the 30th frame after the hit";
}

// With no shot and every timer at most 0, nothing is drawn over the scene.
TEST_F(Game, FrameIsSceneThenLabelsThenDiscsInThrowOrder)
{
    idle(1);
    for (Colour c : platform::screenPixels())
        ASSERT_EQ(c, sceneColour) << "no shots and no labels: exactly the scene";

    // A disc over zone 1's label: frame 19 of a shot to (200, 115).
    setMask(200, 115, black);
    // A positive timer makes zone 1's label show without a hit.
    state->labelTimer[0] = 100;
    click(200, 115);
    idle(17);
    ASSERT_EQ(state->shots[0].framesLeft, 1);
    // trunc(v + 0.5) rounds a positive v to the nearest integer, halves up.
    const int cx = static_cast<int>(std::trunc(static_cast<float>(state->shots[0].x) + 0.5));
    const int cy = static_cast<int>(std::trunc(static_cast<float>(state->shots[0].y) + 0.5));
    // Radius 8.5: rows cy-8..cy+8, middle row trunc(cx-8.5)..trunc(cx+8.5),
    // which is cx-9..cx+8.
    EXPECT_EQ(at(cx - 9, cy), red);
    EXPECT_NE(at(cx - 10, cy), red);
    EXPECT_EQ(at(cx + 8, cy), red);
    EXPECT_NE(at(cx + 9, cy), red);
    EXPECT_EQ(at(cx, cy - 8), red);
    EXPECT_NE(at(cx, cy - 9), red);
    EXPECT_EQ(at(cx, cy + 8), red);
    EXPECT_NE(at(cx, cy + 9), red);
    // The label stays visible outside the disc, while the disc is red where it covers the label:
    // labels first, discs over them.
    EXPECT_EQ(at(190, 114), black) << "label ink outside the disc";
}

TEST_F(Game, CountersStopAtTheirLimitsInsteadOfWrapping)
{
    // Timers fall by one per frame but not below INT32_MIN: INT32_MIN + 1 stops there after one
    // frame and stays. 0 and 5 fall to -2 and 3.
    state->labelTimer = {INT32_MIN, INT32_MIN + 1, 0, 5};
    idle(2);
    EXPECT_EQ(state->labelTimer, (std::array<std::int32_t, 4>{INT32_MIN, INT32_MIN, -2, 3}));

    // The hit at INT32_MAX leaves the score there instead of wrapping, and the title shows the
    // full decimal number.
    state->score = INT32_MAX;
    setMask(300, 300, black);
    click(300, 300);
    idle(18);
    EXPECT_EQ(state->score, INT32_MAX);
    EXPECT_EQ(platform::title(), "Orvanel - 2147483647");
}

// Each frame ends with its pause and one key read; only Escape ends the game.
struct KeysCase {
    const char* what;
    std::vector<std::string> keys; // queued before the first frame
    int escapeFrame;               // the frame whose key read is Escape; 0 for none in 100 frames
};
void PrintTo(const KeysCase& c, std::ostream* out)
{
    *out << c.what;
}
using FrameEnd = GameCases<KeysCase>;

// Escape, then fifteen keys more, which push it out of the queue.
std::vector<std::string> escapeThenFifteenKeys()
{
    // Sixteen keys in all. The sixteenth push drops the Escape, so no frame reads it.
    std::vector<std::string> keys{"\x1b"};
    keys.insert(keys.end(), 15, "x");
    return keys;
}

TEST_P(FrameEnd, SleepsEighteenMillisecondsAndReadsOneKey)
{
    const KeysCase& c = GetParam();
    // Pauses are added to skippedSleepMs instead of slept, so 100 frames take no real time and
    // each frame must add exactly 18.
    platform::windowless::setSkipSleeps(true);
    platform::windowless::feedInput([&c](platform::MouseTracker&, platform::KeyQueue& queue) {
        for (const std::string& key : c.keys)
            queue.push(key);
    });
    int escapeFrame = 0;
    for (int frame = 1; frame <= 100 && escapeFrame == 0; ++frame) {
        // runFrame returns false on the frame whose key read is Escape, and the loop stops there.
        if (!orvanel::runFrame(*state))
            escapeFrame = frame;
        EXPECT_EQ(platform::windowless::skippedSleepMs(), 18 * frame) << "after frame " << frame;
    }
    EXPECT_EQ(escapeFrame, c.escapeFrame);
}

// In the second case three other keys come before Escape, one read per frame, so the game ends in
// frame 4.
INSTANTIATE_TEST_SUITE_P(Game, FrameEnd,
                         ::testing::Values(KeysCase{"escape ends the first frame", {"\x1b"}, 1},
                                           KeysCase{"other keys are read one per frame and ignored",
                                                    {"a",
                                                     "\xff"
                                                     "k",
                                                     "\xff"
                                                     "H",
                                                     "\x1b"},
                                                    4},
                                           KeysCase{"an escape oldest of fifteen is dropped by the sixteenth key",
                                                    escapeThenFifteenKeys(), 0}),
                         ByWhat());

} // namespace
