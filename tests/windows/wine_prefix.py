#!/usr/bin/python3
"""Makes a fresh Wine prefix for the Windows tests: wine_prefix.py FOLDER.

Whatever was in FOLDER goes. Wine draws the windows' frames itself, as
Windows does (Decorated N), since the tests run no window manager; Mono and
Gecko, which would open set-up dialogs nobody can answer, are not asked for,
and nothing is added to the desktop's menus."""

import os
import shutil
import subprocess
import sys


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    prefix = os.path.abspath(sys.argv[1])
    env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all",
               WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
    env.pop("DISPLAY", None)
    subprocess.run(["wineserver", "-k"], env=env, capture_output=True)
    shutil.rmtree(prefix, ignore_errors=True)
    subprocess.run(["wineboot", "--init"], env=env, check=True, capture_output=True, timeout=300)
    subprocess.run(["wine", "reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Decorated", "/d", "N", "/f"],
                   env=env, check=True, capture_output=True, timeout=120)
    subprocess.run(["wineserver", "-w"], env=env, check=True, timeout=300)
    print(f"Wine prefix ready: {prefix}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
