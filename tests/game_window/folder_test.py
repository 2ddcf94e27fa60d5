#!/usr/bin/env python3
"""The game's command line as a player meets it: --help, --version and the
lines it refuses answer at once with their status; on Xvfb, orvanel DIR and
orvanel DIR/mask.bmp from an empty folder play DIR's scene, and orvanel with
no folder, from an empty folder, plays the bundled scene beside the program;
a scene named in the wrong case and a mask where nothing scores are each
told in a start-up line.

usage: folder_test.py GAME PICTURES_TOOL VERSION"""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support", "py"))
from bmp import mask1, scene24  # noqa: E402
from pictures import read_pam  # noqa: E402
from xsession import XSession  # noqa: E402

WIDTH, HEIGHT = 720, 480


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def check_answers(game, version, empty):
    """(arguments, status, the stream it must say it on, what it must say)."""
    missing = os.path.join(empty, "no-such-folder")
    note = os.path.join(empty, "note.txt")
    open(note, "w").close()
    cases = [
        (["--help"], 0, "stdout", "usage: orvanel [DIR]"),
        (["--version"], 0, "stdout", f"orvanel {version}\n"),
        (["--fast"], 2, "stderr", "orvanel: unknown option '--fast'\nusage: orvanel [DIR]"),
        ([missing], 2, "stderr", f"orvanel: there is no folder '{missing}'\nusage:"),
        ([note], 2, "stderr", f"orvanel: '{note}' is not a folder"),
        ([empty, empty], 2, "stderr", "orvanel: give at most one folder\nusage:"),
    ]
    for args, want_status, stream, want_words in cases:
        result = subprocess.run([game, *args], cwd=empty, capture_output=True, text=True, timeout=10,
                                env={"PATH": os.environ.get("PATH", "")})
        said = getattr(result, stream)
        check(result.returncode == want_status and want_words in said,
              f"orvanel {' '.join(args)}: have status {result.returncode} saying {said!r} on {stream}, "
              f"want status {want_status} saying {want_words!r}")


def scene_of(tool, folder):
    """The RGB bytes the game shows from folder's background.bmp, read by the
    game's own reader."""
    with tempfile.TemporaryDirectory() as scratch:
        out = os.path.join(scratch, "scene.pam")
        subprocess.run([tool, "--dump", os.path.join(folder, "background.bmp"), out], stdout=subprocess.DEVNULL,
                       check=True)
        _, _, rgba = read_pam(out)
    return bytes(b for i, b in enumerate(rgba) if i % 4 != 3)


def shows(command, cwd, want):
    """Starts the game and waits until its window shows want; Escape ends it
    with status 0 and nothing on stderr."""
    with XSession() as x:
        process = x.start(command, cwd=cwd)
        window = x.find_window("Orvanel")
        deadline = time.monotonic() + 3
        have = x.screenshot(window).data
        while have != want and time.monotonic() < deadline:
            time.sleep(0.1)
            have = x.screenshot(window).data
        differ = sum(1 for i in range(0, len(want), 3) if have[i:i + 3] != want[i:i + 3])
        check(differ == 0, f"{command} in {cwd}: have {differ} pixels other than the scene's, want 0")
        x.key("Escape")
        status = process.wait(timeout=5)
        errors = process.stderr.read().decode()
        check(status == 0 and errors == "", f"{command}: have status {status}, stderr {errors!r}; want 0, nothing")


def tells(command, cwd, want_lines):
    """Starts the game, ends it with Escape once its window is up, and checks
    its start-up lines hold each of want_lines."""
    with XSession() as x:
        process = x.start(command, cwd=cwd)
        x.find_window("Orvanel")
        x.key("Escape")
        process.wait(timeout=5)
        errors = process.stderr.read().decode()
    for want in want_lines:
        check(want in errors, f"{command} in {cwd}: have stderr {errors!r}, want it to hold {want!r}")


def main():
    game, tool, version = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]
    with tempfile.TemporaryDirectory() as empty, tempfile.TemporaryDirectory() as other:
        check_answers(game, version, empty)
        os.remove(os.path.join(empty, "note.txt"))
        with open(os.path.join(other, "background.bmp"), "wb") as out:
            out.write(scene24(WIDTH, HEIGHT, lambda x, y: (x * 255 // (WIDTH - 1), y * 255 // (HEIGHT - 1), 90)))
        with open(os.path.join(other, "mask.bmp"), "wb") as out:
            out.write(mask1(WIDTH, HEIGHT, lambda x, y: x < WIDTH // 2))
        other_scene = scene_of(tool, other)
        bundled_scene = scene_of(tool, os.path.dirname(game))
        check(other_scene != bundled_scene, "the test's scene is the bundled one")
        # Each game on a display of its own: Xvfb resets when its last client
        # leaves.
        shows([game, other], empty, other_scene)
        shows([game, os.path.join(other, "mask.bmp")], empty, other_scene)
        shows([game], empty, bundled_scene)
        os.rename(os.path.join(other, "background.bmp"), os.path.join(other, "Background.BMP"))
        with open(os.path.join(other, "mask.bmp"), "wb") as out:
            out.write(mask1(WIDTH, HEIGHT, lambda x, y: False))
        tells([game, other], empty, ["Orvanel: background.bmp: cannot be opened (found Background.BMP: rename it to "
                                     "background.bmp; in folder", "Orvanel: mask.bmp: nothing in mask.bmp can be hit"])
    print("ok")


if __name__ == "__main__":
    main()
