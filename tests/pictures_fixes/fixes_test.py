#!/usr/bin/env python3
"""Every fix orvanel-pictures prints works when pasted: for each way a
modder's folder goes wrong (made here from the bundled pictures with
ImageMagick), the checker warns or fails, each command it prints is run as
printed, and the folder then checks clean: status 0, no warning, no fix.
A file with nothing in it to convert gets words, not a command.

usage: fixes_test.py PICTURES_TOOL BUNDLED_DIR CONVERT"""

import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

# (name, the file broken, how: ImageMagick's arguments from the file to
# itself, or a Python step; what the checker must say)
CASES = [
    ("black and white swapped", "mask.bmp", "-negate", "black and white swapped?"),
    ("dark grey targets", "mask.bmp", "-fill #101010 -opaque black", "nothing in scene/mask.bmp can be hit"),
    ("a PNG named mask.bmp", "mask.bmp", "PNG:", "24-bit BMP of pure black and white"),
    ("a PNG named background.bmp", "background.bmp", "PNG:", "save it as a 24-bit BMP"),
    ("a scene of 800 x 600", "background.bmp", "-resize 800x600! BMP3:", "not 720 x 480"),
    ("a mask of 800 x 600", "mask.bmp", "-resize 800x600! BMP3:", "not 720 x 480"),
    ("Background.BMP", "background.bmp", "rename Background.BMP", "found Background.BMP: rename it"),
    ("Mask.BMP", "mask.bmp", "rename Mask.BMP", "found Mask.BMP: rename it"),
    ("a 32-bit mask with alpha the game does not read", "mask.bmp", "32-bit unread alpha",
     "its transparent parts score like their colour"),
]

COMMAND = re.compile(r"(?:fix|warning):.*?\b((?:convert|mv) .*)$")


def check_folder(tool, cwd):
    result = subprocess.run([tool, "scene"], cwd=cwd, capture_output=True, text=True, timeout=60)
    return result.returncode, result.stdout + result.stderr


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
    subprocess.run([convert, path, *args, out + path], check=True, timeout=60)


def main():
    tool, bundled, convert = (os.path.abspath(a) for a in sys.argv[1:4])
    failures = []
    for name, file, how, says in CASES:
        with tempfile.TemporaryDirectory() as cwd:
            folder = os.path.join(cwd, "scene")
            shutil.copytree(bundled, folder)
            break_file(convert, folder, file, how)
            status, said = check_folder(tool, cwd)
            commands = [m.group(1) for line in said.splitlines() if (m := COMMAND.search(line))]
            if says not in said or not commands:
                failures.append(f"{name}: have {said!r}, want {says!r} and a command")
                continue
            for command in commands:
                ran = subprocess.run(command, shell=True, cwd=cwd, capture_output=True, text=True, timeout=60)
                if ran.returncode != 0:
                    failures.append(f"{name}: {command}: have status {ran.returncode}: {ran.stderr.strip()}")
            status, said = check_folder(tool, cwd)
            left = [line for line in said.splitlines() if "warning:" in line or "fix:" in line]
            if status != 0 or left:
                failures.append(f"{name}: after {commands}: have status {status} and {left}, want 0 and none")
    # A file that holds nothing to convert: the advice is to make it again.
    with tempfile.TemporaryDirectory() as cwd:
        folder = os.path.join(cwd, "scene")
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
