#!/usr/bin/python3
"""Another system's replay against the Linux one: every frame's line
(number, title, CRC-32 of the screen) of orvanel-replay built for Windows
(run under Wine) or for the web (run under Node) must be the Linux build's,
byte for byte, for the same scripts and pictures.

usage: replay_compare.py LINUX_REPLAY PICTURES_DIR COMMAND...
COMMAND runs the other build's replay: wine orvanel-replay.exe, or
node --no-experimental-fetch orvanel-replay.js.

The scripts: the README's hit on the penguin; a long game of steady clicks
and bursts across every zone, with every button, the pointer leaving the
window, keys and close requests; and both again over a small scene of our
own with no mask. WINEPREFIX names the Wine prefix, for Wine."""

import os
import random
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "py"))
from bmp import scene24  # noqa: E402

README_SCRIPT = "5* 213 149 0\n213 149 1\n25* 213 149 0\n213 149 0 esc\n"


def long_game(seed, frames):
    """Clicks one every 2 to 20 frames at random points, any button, now and
    then the pointer outside, keys and close requests; Escape at the end."""
    rng = random.Random(seed)
    keys = ["up", "down", "left", "right", "close", "char:a", "char:#"]
    lines = []
    count = 0
    while count < frames:
        x, y = rng.randrange(720), rng.randrange(480)
        if rng.random() < 0.05:
            lines.append("-1 -1 -1")
            count += 1
            continue
        held = rng.choice([1, 1, 1, 2, 4, 8, 16, 3])
        extra = " " + rng.choice(keys) if rng.random() < 0.1 else ""
        released = rng.randrange(1, 20)
        lines.append(f"{x} {y} {held}{extra}")
        lines.append(f"{released}* {x} {y} 0")
        count += 1 + released
    lines.append("60* 360 240 0")
    lines.append("360 240 0 esc")
    return "\n".join(lines) + "\n"


def run(command, folder, env):
    done = subprocess.run(command + ["script.txt"], cwd=folder, env=env, capture_output=True, timeout=600)
    return done.returncode, done.stdout.decode("latin-1").replace("\r\n", "\n").splitlines()


def compare(name, linux, other, folder, script, env):
    with open(os.path.join(folder, "script.txt"), "w") as file:
        file.write(script)
    want_status, want = run([linux], folder, env)
    have_status, have = run(other, folder, env)
    if want_status != 0 or not want:
        return f"{name}: the Linux replay failed (status {want_status})"
    for number, (h, w) in enumerate(zip(have, want), 1):
        if h != w:
            return f"{name}: line {number}: have {h!r}, want {w!r}"
    if len(have) != len(want) or have_status != want_status:
        return f"{name}: have {len(have)} lines and status {have_status}, want {len(want)} and {want_status}"
    print(f"{name}: {len(want)} frames alike, the last {want[-1]!r}")
    return None


def main():
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    linux, pictures = (os.path.abspath(arg) for arg in sys.argv[1:3])
    other = sys.argv[3:]
    if not os.path.exists(linux):
        # CTest counts 77 as skipped, unless the whole suite is running.
        print(f"skipped: no Linux replay at {linux} (the release preset builds it)")
        return 1 if os.environ.get("ORVANEL_SKIP_NOTHING") else 77
    env = dict(os.environ, WINEDEBUG="-all")
    failures = []
    with tempfile.TemporaryDirectory() as top:
        bundled = os.path.join(top, "bundled")
        os.mkdir(bundled)
        for picture in ("background.bmp", "mask.bmp"):
            shutil.copy(os.path.join(pictures, picture), bundled)
        small = os.path.join(top, "small")
        os.mkdir(small)
        with open(os.path.join(small, "background.bmp"), "wb") as file:
            file.write(scene24(300, 200, lambda x, y: (x % 256, y % 256, (x * y) % 256)))
        for folder in (bundled, small):
            for name, script in (("the README's hit", README_SCRIPT), ("a long game", long_game(7, 2000))):
                failures.append(compare(f"{os.path.basename(folder)}: {name}", linux, other, folder, script, env))
    failures = [f for f in failures if f]
    for failure in failures:
        print("FAIL " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
