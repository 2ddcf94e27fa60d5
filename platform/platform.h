// The platform as the game sees it: one screen of 32-bit pixels,
// off-screen images, the drawing operations, the nesting screen lock, the
// mouse, the key queue, the window title, sleep and process exit.
//
// Every operation is called from the game's thread only. With a window
// backend installed (installSdlWindow) a window thread shows the screen and
// feeds the mouse state and key queue; without one the platform runs
// windowless, and orvanel-replay and the tests drive it through
// platform/windowless.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform_types.h"

namespace platform {

// What openScreen reports: ok, or why no screen could be opened.
struct OpenResult {
    bool ok = false;
    std::string reason;
};

// Opens the screen (and, with a window backend, its window): width x height
// pixels of 32 bits, cleared to opaque black. Only 32 bits per pixel and one
// screen per process are supported.
OpenResult openScreen(int width, int height, int bitsPerPixel);

// Width and height of the open screen, 0 when none is open.
int screenWidth();
int screenHeight();

// Sets the window title to at most the first 127 bytes of the text; returns
// once the window shows it. Must not be called while holding the screen lock.
void setTitle(std::string_view title);

// The title as last set (what the window shows).
std::string title();

// Creates a width x height image filled with opaque magenta 0xFFFF00FF.
// Returns nullptr without an open screen or for a size that is not positive
// or too large. Images live until the process ends.
Image* createImage(int width, int height);

// The nesting screen lock. Only the outermost lockScreen takes the lock the
// window thread needs to present; inner ones only count.
void lockScreen();
// Marks rows firstRow..lastRow changed (firstRow below 0 counts as 0,
// lastRow below 0 as the bottom row), then drops one level of locking.
void unlockScreen(int firstRow, int lastRow);
// Drops one level of locking and marks nothing (for work that does not
// touch the screen, such as loading a picture into an image).
void unlockScreen();

// The drawing operations. Points are single-precision and rounded to whole
// pixels with halves away from zero; everything is clipped to the screen and
// each operation locks the screen for itself in the nested way.

// Copies the whole image to the screen with its top-left corner at (x, y),
// every value unchanged (no colour is transparent).
void putImage(float x, float y, const Image& image);
// Draws text in the built-in 8 x 8 font, ink pixels only, top-left of the
// first character cell at (x, y); character k's cell starts at x + 8k.
void drawText(float x, float y, std::string_view text, Colour colour);
// Fills a disc of the given radius around (cx, cy). Nothing is drawn when
// the radius is not above 0.
void fillCircle(float cx, float cy, float radius, Colour colour);

// The value stored at (x, y) of the image, or 0xFFFFFFFF outside it.
Colour readPixel(const Image* image, float x, float y);

// Reads the mouse: inside the active window its state, otherwise every
// field -1 (MouseReading).
MouseReading readMouse();

// Takes the oldest entry of the key queue at once: "" when empty, one byte
// for a typed character (Escape is "\x1b"), "\xff" plus a code byte for a
// key that types nothing, "\xffk" for a close request.
std::string readKey();

// Suspends the game's thread; key presses do not cut it short.
void sleepMs(int milliseconds);

// Why the window is gone though the game never closed it (its display
// closed, or another program destroyed it), in words that follow "Orvanel: ";
// empty while it is there, and always without a window.
std::string windowLost();

// Closes the screen: the window thread stops and the window disappears.
// Images stay; nothing is drawn or read until the screen opens again.
void closeScreen();

// Closes the screen and ends the process with the status.
[[noreturn]] void endProcess(int status);

// The screen memory, width x height values row after row (for tools and
// tests; the game itself draws only through the operations above).
const std::vector<Colour>& screenPixels();

} // namespace platform
