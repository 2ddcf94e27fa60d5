#!/usr/bin/python3
"""The window on a display that is not X11: window_check through SDL's
Wayland driver, on weston (nested in Xvfb, which gives it a seat; its
headless backend has none, and SDL cannot start without one). The window
shows the known frame, a changed frame reaches the screen (the game's wake
crosses to a window thread asleep in SDL's own wait), and quit ends it with 0.
Started again, it ends with 1 and one line when the compositor ends.

usage: wayland_test.py WINDOW_CHECK   (needs weston, Xvfb and ImageMagick)"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support", "py"))
from window_test import wait_for  # noqa: E402
from xsession import XSession  # noqa: E402

WIDTH, HEIGHT = 720, 480
SCREEN_W, SCREEN_H = 1280, 1024
# weston draws its pointer over the windows: it rests in the screen's
# corner, and the pixels near it are not looked at.
POINTER = (SCREEN_W - 1, SCREEN_H - 1)
POINTER_REACH = 48


def known_pixel(x, y):
    return (x & 0xFF, y & 0xFF, 5 + 16 * (x >> 8) + 64 * (y >> 8))


def screen(x):
    """The X screen weston draws its output on, as bytes r, g, b."""
    return subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"], env=x.env, capture_output=True,
                          check=True).stdout


def find_frame(shot):
    """The frame's top-left on the screen, found by a stretch of its row 50.
    The frame's alpha byte varies from pixel to pixel and must not show: the
    compositor would blend the window with what lies under it."""
    row = bytes(c for px in range(100, 140) for c in known_pixel(px, 50))
    at = shot.find(row)
    if at < 0 or at % 3:
        return None
    return (at // 3) % SCREEN_W - 100, (at // 3) // SCREEN_W - 50


def wrong_pixels(shot, origin, inverted):
    ox, oy = origin
    wrong = []
    if ox < 0 or oy < 0 or ox + WIDTH > SCREEN_W:
        return [("frame at", origin)]
    for y in range(0, HEIGHT, 7):
        for x in range(0, WIDTH, 11):
            if abs(ox + x - POINTER[0]) < POINTER_REACH and abs(oy + y - POINTER[1]) < POINTER_REACH:
                continue
            want = known_pixel(x, y)
            if inverted:
                want = tuple(255 - v for v in want)
            i = ((oy + y) * SCREEN_W + ox + x) * 3
            if tuple(shot[i:i + 3]) != want:
                wrong.append((x, y, tuple(shot[i:i + 3]), want))
    return wrong


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    program = os.path.abspath(sys.argv[1])
    if shutil.which("weston") is None:
        print("wayland_test.py needs weston", file=sys.stderr)
        return 1
    with XSession() as x, tempfile.TemporaryDirectory() as runtime:
        os.chmod(runtime, 0o700)
        env = dict(x.env, XDG_RUNTIME_DIR=runtime)
        weston = subprocess.Popen(
            ["weston", "--backend=x11-backend.so", "--socket=orvanel-test", "--width=1280", "--height=1024",
             "--no-config"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        x.processes.append(weston)
        wait_for(lambda: os.path.exists(os.path.join(runtime, "orvanel-test")), 15, "weston")
        subprocess.run(["xdotool", "mousemove", str(POINTER[0]), str(POINTER[1])], env=x.env, check=True)
        client = dict(env, SDL_VIDEODRIVER="wayland", WAYLAND_DISPLAY="orvanel-test")
        del client["DISPLAY"]
        app = subprocess.Popen([program], env=client, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE)
        x.processes.append(app)
        line = app.stdout.readline().decode().strip()
        assert line == "ready", f"window_check said {line!r}, want 'ready'; stderr {app.stderr.read()!r}"

        # weston zooms a new window in: the frame is whole, and where it
        # stays, once that is done.
        def whole_frame():
            shot = screen(x)
            origin = find_frame(shot)
            return origin if origin and not wrong_pixels(shot, origin, False) else None
        origin = wait_for(whole_frame, 15, "the whole frame on weston's screen")
        app.stdin.write(b"invert\n")
        app.stdin.flush()
        wait_for(lambda: not wrong_pixels(screen(x), origin, True), 5, "the changed frame")
        app.stdin.write(b"quit\n")
        app.stdin.flush()
        status = app.wait(timeout=10)
        assert status == 0, f"exit status: have {status}, want 0; it said {app.stderr.read().decode()[-3000:]}"

        again = subprocess.Popen([program], env=client, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE)
        x.processes.append(again)
        line = again.stdout.readline().decode().strip()
        assert line == "ready", f"window_check said {line!r}, want 'ready'; stderr {again.stderr.read()!r}"
        weston.terminate()
        status = again.wait(timeout=10)
        errors = again.stderr.read().decode().splitlines()
        want = "Orvanel: the display closed: the display system ended the connection; the game has ended"
        assert status == 1, f"after weston ended: exit status: have {status}, want 1; stderr {errors}"
        assert errors == [want], f"after weston ended: stderr: have {errors}, want [{want!r}]"
    print(f"ok: the frame at {origin} on weston, the changed frame shown, status 0; "
          "status 1 and the line when weston ended")
    return 0


if __name__ == "__main__":
    sys.exit(main())
