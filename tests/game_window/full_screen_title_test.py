#!/usr/bin/env python3
"""The score in full screen, where no title bar shows: under openbox on a
1280 x 1024 Xvfb, the game switched to full screen by Alt+Enter and a
target hit shows "Orvanel - 1" in the bar above the picture, white in the
game's 8 x 8 font at the largest whole scale that fits (10), centred, the
rest of the bar black.

usage: full_screen_title_test.py GAME PICTURES_TOOL PICTURES_DIR"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support", "py"))
from pictures import hit_points  # noqa: E402
from xsession import XSession  # noqa: E402

SCREEN_W, SCREEN_H = 1280, 1024
# The picture's place in full screen, and the title's in the bar above it.
PICTURE = (0, 85, 1280, 853)
TITLE, SCALE, LEFT, TOP = "Orvanel - 1", 10, 200, 2
# The font's rows of the title's characters, the leftmost pixel the most
# significant bit.
GLYPHS = {
    "O": [0x38, 0x6C, 0xC6, 0xC6, 0xC6, 0x6C, 0x38, 0x00],
    "r": [0x00, 0x00, 0xDC, 0x76, 0x60, 0x60, 0xF0, 0x00],
    "v": [0x00, 0x00, 0xC6, 0xC6, 0xC6, 0x6C, 0x38, 0x00],
    "a": [0x00, 0x00, 0x78, 0x0C, 0x7C, 0xCC, 0x76, 0x00],
    "n": [0x00, 0x00, 0xDC, 0x66, 0x66, 0x66, 0x66, 0x00],
    "e": [0x00, 0x00, 0x78, 0xCC, 0xFC, 0xC0, 0x78, 0x00],
    "l": [0x70, 0x30, 0x30, 0x30, 0x30, 0x30, 0x78, 0x00],
    " ": [0x00] * 8,
    "-": [0x00, 0x00, 0x00, 0xFC, 0x00, 0x00, 0x00, 0x00],
    "1": [0x30, 0x70, 0x30, 0x30, 0x30, 0x30, 0xFC, 0x00],
}


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def bar_wanted(x, y):
    """The colour the bar above the picture should show at (x, y)."""
    column, row = (x - LEFT) // SCALE, (y - TOP) // SCALE
    if x < LEFT or y < TOP or not 0 <= column < 8 * len(TITLE) or not 0 <= row < 8:
        return (0, 0, 0)
    ink = GLYPHS[TITLE[column // 8]][row] & (0x80 >> column % 8)
    return (255, 255, 255) if ink else (0, 0, 0)


def solid_hit(tool, pictures):
    black = hit_points(tool, os.path.join(pictures, "mask.bmp"))
    for x, y in sorted(black, key=lambda p: (-p[0], p[1])):
        if all((x + dx, y + dy) in black for dx in range(-4, 5) for dy in range(-4, 5)):
            return x, y
    raise AssertionError("the mask has no solid hit area")


def main():
    game, tool, pictures = (os.path.abspath(arg) for arg in sys.argv[1:4])
    hit = solid_hit(tool, pictures)
    with XSession(window_manager=True) as x:
        process = x.start([game], cwd=pictures)
        window = x.find_window("Orvanel")
        time.sleep(0.3)
        x.key("alt+Return")
        deadline = time.monotonic() + 5
        while x.geometry(window) != (0, 0, SCREEN_W, SCREEN_H) and time.monotonic() < deadline:
            time.sleep(0.1)
        check(x.geometry(window) == (0, 0, SCREEN_W, SCREEN_H),
              f"after Alt+Enter: have {x.geometry(window)}, want full screen")
        time.sleep(0.5)
        px, py, pw, ph = PICTURE
        sx, sy = px + hit[0] * pw // 720, py + hit[1] * ph // 480
        x.run("xdotool", "mousemove", str(sx), str(sy))
        time.sleep(0.2)
        x.click(window, sx, sy)
        title = x.wait_for_title(window, "Orvanel - 1", timeout=1.5)
        check(title == "Orvanel - 1", f"after a click at {hit}: have title {title!r}, want 'Orvanel - 1'")
        deadline = time.monotonic() + 2
        while True:
            shot = x.screenshot(window)
            rows = [shot[y] for y in range(py)]
            wrong = [(sx, sy, rows[sy][sx], bar_wanted(sx, sy)) for sy in range(py) for sx in range(SCREEN_W)
                     if rows[sy][sx] != bar_wanted(sx, sy)]
            if not wrong or time.monotonic() > deadline:
                break
            time.sleep(0.1)
        check(not wrong, f"the bar above the picture: {len(wrong)} pixels wrong, first (x, y, have, want) "
                         f"{wrong[:3]}")
        x.key("Escape")
        status = process.wait(timeout=5)
        check(status == 0, f"exit status after Escape: have {status}, want 0")
    print("ok")


if __name__ == "__main__":
    main()
