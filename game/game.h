// The game's state and its frame steps.
#pragma once

#include <array>
#include <cstdint>

#include "platform_types.h"
#include "rules.h"

namespace orvanel {

// One shot in flight.
struct Shot {
    std::int32_t targetX = 0; // the clicked point the shot flies to and lands on
    std::int32_t targetY = 0;
    std::int32_t framesLeft = 0; // frames until the shot lands; 20 when thrown
    double x = 0;                // the shot's current centre in screen pixels
    double y = 0;
};

// Everything the game knows; one instance lives for the whole process.
struct GameState {
    std::int32_t shotCount = 0;                       // shots in flight, 0 to shotCapacity
    std::array<Shot, shotCapacity> shots{};           // in throw order, packed at the front
    std::array<std::int32_t, zoneCount> labelTimer{}; // labelTimer[zone - 1]: label shown while above 0
    std::int32_t mouseX = 0;                          // pointer position read this frame
    std::int32_t mouseY = 0;
    std::int32_t buttons = 0;                   // button state read this frame
    std::int32_t previousButtons = 0;           // buttons as read the frame before
    std::int32_t score = 0;                     // hits so far
    platform::Image* backgroundImage = nullptr; // the scene picture, drawn every frame
    platform::Image* maskImage = nullptr;       // the hit mask, never drawn
};

// Opens the window, sets the title, makes the two images and loads the
// pictures from the working folder. False, with a line on stderr saying why,
// when no window can be opened.
[[nodiscard]] bool startGame(GameState& state);

// One frame of game logic: read the mouse, throw on a fresh click, advance
// the shots and land at most one, count down the labels.
void stepShots(GameState& state);

// Draws one whole frame under the screen lock and releases it for showing.
void drawScene(const GameState& state);

// One frame: its logic, its drawing, the pause after it and one key read.
// False when the key read is Escape, which ends the game, or when the display
// took the window away.
bool runFrame(GameState& state);

// The whole program: start-up, then frames until Escape, then the window
// closed. Returns the process's exit status: 0, or 1 with a line saying why
// when no window could be opened or the display took the window away.
int runGame();

} // namespace orvanel
