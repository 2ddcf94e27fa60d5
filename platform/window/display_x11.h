// What the X11 display link reads from X's own events, apart for its tests.
#pragma once

namespace platform {

// The game's bit for an X11 button number (1 left, 2 middle, 3 right, 8 and
// 9 the side buttons; 4 to 7 are the wheel), 0 for the others.
int buttonBitOfX11(unsigned button);

} // namespace platform
