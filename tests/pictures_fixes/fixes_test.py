#!/usr/bin/env python3
"""Every fix orvanel-pictures and the game print works when pasted: for
each way a modder's folder goes wrong (made here from the bundled pictures
with ImageMagick), the checker warns or fails, each command it prints is run
as printed by a POSIX shell where the check ran, and the folder then checks
clean: status 0, no warning, no fix. The game's start-up lines (through
orvanel-replay, which starts the game as it starts) are run the same way,
from another folder. The scene's folder has a name a shell or ImageMagick
would read things in. A file with nothing in it to convert gets words, not a
command.

usage: fixes_test.py PICTURES_TOOL REPLAY_TOOL BUNDLED_DIR CONVERT"""

import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

# (name, the file broken, how: ImageMagick's arguments from the file to
# itself, or a Python step; what the checker must say)
# A folder's name with a quote, spaces, a colon in its first part (which
# ImageMagick would take for a picture format), what a shell expands, and a
# %d (which ImageMagick would replace in a name it writes).
SCENE = "Bob's \"winter\" scene: $HOME & 100%d!"

CASES = [
    ("black and white swapped", "mask.bmp", "-negate", "black and white swapped?"),
    ("dark grey targets", "mask.bmp", "-fill #101010 -opaque black", f"nothing in {SCENE}/mask.bmp can be hit"),
    ("a PNG named mask.bmp", "mask.bmp", "PNG:", "24-bit BMP of pure black and white"),
    ("a PNG named background.bmp", "background.bmp", "PNG:", "save it as a 24-bit BMP"),
    ("a scene of 800 x 600", "background.bmp", "-resize 800x600! BMP3:", "not 720 x 480"),
    ("a mask of 800 x 600", "mask.bmp", "-resize 800x600! BMP3:", "not 720 x 480"),
    ("Background.BMP", "background.bmp", "rename Background.BMP", "found Background.BMP: rename it"),
    ("Mask.BMP", "mask.bmp", "rename Mask.BMP", "found Mask.BMP: rename it"),
    ("a 32-bit mask with alpha the game does not read", "mask.bmp", "32-bit unread alpha",
     "its transparent parts score like their colour"),
]

# A command the checker prints runs to the end of its line; one in the
# game's start-up line ends where the folder is named.
COMMAND = re.compile(r"(?:^|: )((?:convert|mv) .*)$")
GAME_COMMAND = re.compile(r": (convert .*?)(?:; in folder | \(in folder )")


def check_folder(tool, cwd):
    result = subprocess.run([tool, SCENE], cwd=cwd, capture_output=True, text=True, timeout=60)
    return result.returncode, result.stdout + result.stderr


def game_lines(replay, folder):
    """What the game says at start-up in the folder."""
    with tempfile.NamedTemporaryFile("w", suffix=".txt") as script:
        script.write("0 0 0\n")
        script.flush()
        result = subprocess.run([replay, script.name], cwd=folder, capture_output=True, text=True, timeout=60)
    return result.stderr


def run_commands(name, commands, cwd, failures):
    for command in commands:
        ran = subprocess.run(command, shell=True, cwd=cwd, capture_output=True, text=True, timeout=60)
        if ran.returncode != 0:
            failures.append(f"{name}: {command}: have status {ran.returncode}: {ran.stderr.strip()}")


def expect_clean(name, tool, cwd, commands, failures):
    status, said = check_folder(tool, cwd)
    left = [line for line in said.splitlines() if "warning:" in line or "fix:" in line]
    if status != 0 or left:
        failures.append(f"{name}: after {commands}: have status {status} and {left}, want 0 and none")


def write_unread_alpha(convert, path):
    """The mask as a Python imaging library writes RGBA: 32 bits with a
    40-byte header and no alpha mask, the white made transparent black."""
    width, height = 720, 480
    rgba = subprocess.run([convert, path, "-transparent", "white", "-depth", "8", "rgba:-"], check=True,
                          capture_output=True, timeout=60).stdout
    rows = [rgba[y * width * 4:(y + 1) * width * 4] for y in range(height)]
    # Blue, green, red, alpha; black wherever it is transparent.
    pixels = b"".join(bytes(row[i + k] if row[i + 3] else 0 for i in range(0, len(row), 4) for k in (2, 1, 0, 3))
                      for row in reversed(rows))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    header += struct.pack("<IiiHHIIiiII", 40, width, height, 1, 32, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as out:
        out.write(header + pixels)


def break_file(convert, folder, file, how):
    path = os.path.join(folder, file)
    if how == "32-bit unread alpha":
        write_unread_alpha(convert, path)
        return
    if how.startswith("rename "):
        os.rename(path, os.path.join(folder, how.split(" ", 1)[1]))
        return
    args = how.split(" ")
    out = args.pop() if args[-1].endswith(":") else "BMP3:"
    # ImageMagick writes to a name with its % doubled.
    subprocess.run([convert, path, *args, out + path.replace("%", "%%")], check=True, timeout=60)


def main():
    tool, replay, bundled, convert = (os.path.abspath(a) for a in sys.argv[1:5])
    failures = []
    for name, file, how, says in CASES:
        with tempfile.TemporaryDirectory() as cwd:
            folder = os.path.join(cwd, SCENE)
            shutil.copytree(bundled, folder)
            break_file(convert, folder, file, how)
            status, said = check_folder(tool, cwd)
            commands = [m.group(1) for line in said.splitlines() if (m := COMMAND.search(line))]
            if says not in said or not commands:
                failures.append(f"{name}: have {said!r}, want {says!r} and a command")
                continue
            run_commands(name, commands, cwd, failures)
            expect_clean(name, tool, cwd, commands, failures)
        # The game's own fix names the folder: pasted anywhere, it works.
        with tempfile.TemporaryDirectory() as cwd:
            folder = os.path.join(cwd, SCENE)
            shutil.copytree(bundled, folder)
            break_file(convert, folder, file, how)
            commands = [m.group(1) for line in game_lines(replay, folder).splitlines()
                        if (m := GAME_COMMAND.search(line))]
            # The game tells a size or a name's case in words alone.
            if not commands:
                if not how.startswith("rename ") and "-resize" not in how:
                    failures.append(f"{name}: the game's line: have {game_lines(replay, folder)!r}, want a command")
                continue
            run_commands(f"{name} (the game's line)", commands, "/", failures)
            expect_clean(f"{name} (the game's line)", tool, cwd, commands, failures)
    # A file that holds nothing to convert: the advice is to make it again.
    with tempfile.TemporaryDirectory() as cwd:
        folder = os.path.join(cwd, SCENE)
        shutil.copytree(bundled, folder)
        open(os.path.join(folder, "background.bmp"), "wb").close()
        status, said = check_folder(tool, cwd)
        if status != 1 or "export it again" not in said or any(COMMAND.search(line) for line in said.splitlines()):
            failures.append(f"empty background.bmp: have status {status} and {said!r}, want 1 and 'export it again' "
                            "with no command")
    for failure in failures:
        print(failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
