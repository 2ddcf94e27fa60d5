#!/usr/bin/python3
"""The Windows programs as a player meets them, under Wine on Xvfb.

Usage: wine_test.py PART ARGS...
  window WINDOW_CHECK_EXE    title, a 720 x 480 drawing area centred on the
                             screen, the picture, mouse, keys, the close box
                             and Alt+F4 closing nothing, the maximise box and
                             Alt+Enter to full screen and back
  focus WINDOW_CHECK_EXE     a button held while another window takes the
                             focus and released over it does not cost the
                             next press
  game GAME_EXE PICTURES_EXE PICTURES_DIR
                             the game in a folder with a name beyond Latin-1:
                             its pictures load, a quick click on a target scores and
                             shows its label, Escape ends it with 0
  zip ZIP                    unpacked, the game runs from its folder with no
                             DLL but SDL2.dll and the system's
  installer SETUP_EXE        a silent install, the Start menu entry starts the
                             game on the bundled scene, a silent uninstall
                             leaves no file, shortcut or registry key

WINEPREFIX names the Wine prefix, made with its window frames drawn by Wine
(tests/windows/wine_prefix.py); no window manager runs. Needs wine, Xvfb,
xdotool, ImageMagick and python3-xlib.
"""

import getpass
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "window"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "support", "py"))
import window_test as w  # noqa: E402
from bmp import scene24  # noqa: E402
from label_ink import label_ink  # noqa: E402
from orvanel_rules import ZONES  # noqa: E402
from pictures import read_pam  # noqa: E402
from window_test import Failure, check, step, wait_for, wait_until_right  # noqa: E402

# Wine's frame around a window's drawing area: the border on every side and
# the caption above, and the caption's boxes from the frame's right edge.
BORDER, CAPTION = 3, 19
CLOSE_BOX_FROM_RIGHT, MAXIMISE_BOX_FROM_RIGHT = 13, 31
# Where the drawing area of a window centred on the screen must be.
CENTRED = ((w.SCREEN_W - w.WIDTH) // 2, (w.SCREEN_H - w.HEIGHT) // 2)
# A folder name no single-byte code page holds.
FOLDER_NAME = "Szenen José ☃ 雪"
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvanel"


def wine_env(env):
    env = dict(env)
    env.pop("SDL_VIDEODRIVER", None)
    env.setdefault("WINEDEBUG", "-all")
    env["WINEDLLOVERRIDES"] = "mscoree,mshtml=;winemenubuilder.exe=d"
    check("WINEPREFIX" in env, "WINEPREFIX is not set")
    return env


class WineSession(w.Session):
    """An X server and a Windows program under Wine on it: window_test's
    session, with the frame Wine draws around the window."""

    def start_program(self):
        self.env = wine_env(self.env)
        self.app = self.spawn(["wine", self.program], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        w.threading.Thread(target=self.read_output, daemon=True).start()
        self.expect("ready", 30)

    def read_output(self):
        for raw in self.app.stdout:
            with self.lines_changed:
                self.lines.append(raw.decode("latin-1").rstrip("\r\n"))
                self.lines_changed.notify_all()
        with self.lines_changed:
            self.lines.append(None)
            self.lines_changed.notify_all()

    def frame(self):
        """The window Wine made, frame included: (x, y, w, h) on the screen."""
        geometry = self.window.get_geometry()
        origin = self.window.translate_coords(self.dpy.screen().root, 0, 0)
        return (-origin.x, -origin.y, geometry.width, geometry.height)

    def full_screen(self):
        return self.frame() == (0, 0, w.SCREEN_W, w.SCREEN_H)

    def area(self):
        x, y, width, height = self.frame()
        if self.full_screen():
            return (x, y, width, height)
        return (x + BORDER, y + BORDER + CAPTION, width - 2 * BORDER, height - 2 * BORDER - CAPTION)

    def click_box(self, from_right):
        """Clicks a box of the caption, from_right pixels from the frame's right."""
        x, y, width, _ = self.frame()
        self.xdotool("mousemove", str(x + width - from_right), str(y + BORDER + CAPTION // 2))
        time.sleep(0.1)
        self.xdotool("mousedown", "1")
        time.sleep(0.1)
        self.xdotool("mouseup", "1")


# The wheel's count once window_test's mouse check has turned it.
WHEEL = -1


def check_full_screen_and_back(s, switch):
    """switch() goes to full screen; there the picture is letterboxed and the
    pointer mapped into it, and Alt+Enter comes back to the centred window."""
    switch()
    wait_for(s.full_screen, 5, "full screen")
    time.sleep(0.3)
    px, py, pw, ph = w.letterbox(w.SCREEN_W, w.SCREEN_H)
    for sx, sy in ((640, 512), (px, py), (px + pw - 1, py + ph - 1)):
        want_x, want_y = (sx - px) * w.WIDTH // pw, (sy - py) * w.HEIGHT // ph
        s.xdotool("mousemove", str(sx), str(sy))
        s.expect(f"mouse {want_x} {want_y} {WHEEL} 0 0", 5)
    s.xdotool("mousemove", "640", str(py - 1))
    s.expect("mouse -1 -1 -1 -1 -1")

    def bars_and_picture_wrong():
        shot = s.screenshot(0, 0, w.SCREEN_W, w.SCREEN_H)

        def at(sx, sy):
            i = 4 * (sy * w.SCREEN_W + sx)
            return (shot[i + 2], shot[i + 1], shot[i])
        wrong = [(640, r, at(640, r), "black") for r in (0, py - 1, py + ph, w.SCREEN_H - 1) if at(640, r) != (0, 0, 0)]
        for sx, sy in ((px + 37, py + 29), (640, 512), (px + pw - 5, py + ph - 5)):
            fx, fy = (sx - px) * w.WIDTH // pw, (sy - py) * w.HEIGHT // ph
            near = {w.known_pixel(min(max(fx + dx, 0), w.WIDTH - 1), min(max(fy + dy, 0), w.HEIGHT - 1))
                    for dx in (-1, 0, 1) for dy in (-1, 0, 1)}
            if at(sx, sy) not in near:
                wrong.append((sx, sy, at(sx, sy), w.known_pixel(fx, fy)))
        return wrong
    wait_until_right(bars_and_picture_wrong, 5, "the letterboxed picture")

    s.xdotool("key", "alt+Return")
    wait_for(lambda: not s.full_screen(), 5, "the window again")
    check(s.area() == (*CENTRED, w.WIDTH, w.HEIGHT), f"drawing area after full screen: have {s.area()}")
    wait_until_right(s.frame_mismatches, 5, "the picture after full screen")
    w.move(s, 10, 20)
    s.expect(f"mouse 10 20 {WHEEL} 0 0", 5)


def part_window(program):
    s = WineSession(program)
    try:
        s.start_x()
        s.start_program()
        s.find_window()
        step("title, a centred 720 x 480 drawing area, the picture")
        check(s.area() == (*CENTRED, w.WIDTH, w.HEIGHT),
              f"drawing area: have {s.area()}, want {(*CENTRED, w.WIDTH, w.HEIGHT)}")
        # Wine sets the title of its X window without waiting for the
        # server: the program holds it at once, the server a moment later.
        w.check_window_basics(s, title_settles=1.0)
        w.move(s, 10, 20)
        s.expect("mouse 10 20 0 0 0", 5)
        w.check_mouse(s)
        w.check_keys(s)

        step("the close box and Close in the window menu")
        s.click_box(CLOSE_BOX_FROM_RIGHT)
        w.check_one_close_request(s)
        x, y, width, _ = s.frame()
        s.xdotool("mousemove", str(x + width // 2), str(y + BORDER + CAPTION // 2), "click", "3")
        time.sleep(0.5)
        s.xdotool("key", "c")
        w.check_one_close_request(s)

        step("Alt+F4")
        w.move(s, 10, 20)
        s.xdotool("key", "alt+F4", "z")
        have = s.keys_until("key 7a")
        check(have == ["key 7a"], f"Alt+F4: have {have}, want ['key 7a']")
        check(s.app.poll() is None, "Alt+F4 closed the window")

        step("the maximise box to full screen, Alt+Enter back")
        check_full_screen_and_back(s, lambda: s.click_box(MAXIMISE_BOX_FROM_RIGHT))
        step("Alt+Enter to full screen and back")
        check_full_screen_and_back(s, lambda: s.xdotool("key", "alt+Return"))
        step("the maximise box again")
        check_full_screen_and_back(s, lambda: s.click_box(MAXIMISE_BOX_FROM_RIGHT))

        s.quit_program()
    finally:
        s.stop()


def part_focus(program):
    """Another program's window opens over the game's while a button is held
    and takes the focus; the button goes up over it; once it has closed, the
    next press over the game's window must be seen."""
    s = WineSession(program)
    try:
        s.start_x()
        s.start_program()
        s.find_window()
        step("a press held while another window takes the focus")
        w.move(s, 100, 100)
        s.expect("mouse 100 100 0 0 0", 5)
        s.xdotool("mousedown", "1")
        s.expect("mouse 100 100 0 1 0")
        other = s.spawn(["wine", "notepad.exe"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        s.expect("mouse -1 -1 -1 -1 -1", 15)
        time.sleep(0.5)
        s.xdotool("mouseup", "1")
        time.sleep(0.3)
        subprocess.run(["wine", "taskkill", "/im", "notepad.exe"], env=s.env, capture_output=True, timeout=30)
        other.wait(timeout=15)
        step("the next press over the game's window")
        w.move(s, 600, 400)
        s.xdotool("mousedown", "1")
        s.expect("mouse 600 400 0 1 0", 5)
        s.xdotool("mouseup", "1")
        s.expect("mouse 600 400 0 0 0")
        s.quit_program()
    finally:
        s.stop()


# --- the game itself ---

def screen_rgb(session, x, y, width, height):
    """The screen's pixels as rows of (r, g, b)."""
    shot = session.screenshot(x, y, width, height)
    return [[(shot[i + 2], shot[i + 1], shot[i]) for i in range(4 * width * row, 4 * width * (row + 1), 4)]
            for row in range(height)]


def bmp_rgb(path):
    """A BMP picture's pixels as rows of (r, g, b), through ImageMagick."""
    data = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    return [[tuple(data[i:i + 3]) for i in range(3 * w.WIDTH * row, 3 * w.WIDTH * (row + 1), 3)]
            for row in range(w.HEIGHT)]


class GameRun:
    """The game under Wine on an X session of window_test's kind."""

    def __init__(self, command, cwd):
        self.s = WineSession(None)
        self.s.start_x()
        self.s.env = wine_env(self.s.env)
        self.process = self.s.spawn(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def window(self, title="Orvanel"):
        root = self.s.dpy.screen().root
        return wait_for(lambda: next((c for c in root.query_tree().children if c.get_wm_name() == title), None),
                        30, f"a window titled {title!r}")

    def shows(self, picture):
        """Whether the centred drawing area shows the picture exactly."""
        return screen_rgb(self.s, *CENTRED, w.WIDTH, w.HEIGHT) == picture

    def escape(self):
        self.s.xdotool("mousemove", str(CENTRED[0] + 360), str(CENTRED[1] + 470))
        time.sleep(0.2)
        self.s.xdotool("key", "Escape")
        try:
            return self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            raise Failure("Escape did not end the game within 10 s")

    def stop(self):
        self.s.stop()


def hit_points(pictures_exe, mask, env):
    """Where the Windows checker reads the mask as opaque black."""
    with tempfile.TemporaryDirectory() as folder:
        pam = os.path.join(folder, "mask.pam")
        subprocess.run(["wine", pictures_exe, "--dump", mask, pam], env=env, stdout=subprocess.DEVNULL, check=True,
                       timeout=60)
        width, height, pixels = read_pam(pam)
    return {(i // 4 % width, i // 4 // width) for i in range(0, width * height * 4, 4)
            if pixels[i:i + 4] == b"\x00\x00\x00\xff"}


def part_game(game, pictures_exe, pictures):
    env = wine_env(os.environ)
    with tempfile.TemporaryDirectory() as top:
        folder = os.path.join(top, FOLDER_NAME)
        os.mkdir(folder)
        for name in ("background.bmp", "mask.bmp"):
            shutil.copy(os.path.join(pictures, name), folder)

        step("the checker reads a folder by a name beyond Latin-1")
        checked = subprocess.run(["wine", pictures_exe, folder], env=env, capture_output=True, timeout=60)
        said = checked.stdout.decode("utf-8").replace("\r\n", "\n")
        check(checked.returncode == 0, f"orvanel-pictures.exe {folder}: status {checked.returncode}:\n{said}")
        check(f"{folder}/background.bmp: loaded" in said, f"orvanel-pictures.exe said:\n{said}")

        black = hit_points(pictures_exe, os.path.join(folder, "mask.bmp"), env)
        zone = 0
        low, high = ZONES[zone]
        target = next((x, y) for y in range(480) for x in range(low, high)
                      if all((x + dx, y + dy) in black for dx in range(-2, 3) for dy in range(-2, 3)))

        step("the game in that folder: the scene, a quick click's hit, its label, Escape")
        run = GameRun(["wine", game], folder)
        try:
            s = run.s
            s.window = run.window()
            s.wid = str(s.window.id)
            wait_for(lambda: run.shows(bmp_rgb(os.path.join(folder, "background.bmp"))), 10, "the scene")
            s.xdotool("mousemove", str(CENTRED[0] + target[0]), str(CENTRED[1] + target[1]))
            time.sleep(0.3)
            # A quick click: the press and the release back to back.
            s.xdotool("click", "1")
            wait_for(lambda: s.title() == "Orvanel - 1", 3, "the title after a hit")
            ink = label_ink(zone)

            def label_missing():
                shot = screen_rgb(s, *CENTRED, w.WIDTH, w.HEIGHT)
                return [(x, y, shot[y][x]) for x, y in ink if shot[y][x] != (0, 0, 0)]
            wait_until_right(label_missing, 1, "the label 'OW!!'")
            status = run.escape()
            check(status == 0, f"exit status: have {status}, want 0")
            errors = run.process.stderr.read().decode("utf-8")
            check(errors == "", f"the game said: {errors!r}")
        finally:
            run.stop()

        step("the game's answers: --version, and an unknown option with status 2")
        answered = subprocess.run(["wine", game, "--version"], env=env, capture_output=True, timeout=60)
        said = answered.stdout.decode("utf-8").replace("\r\n", "\n")
        check(answered.returncode == 0 and said.startswith("orvanel "),
              f"orvanel.exe --version: have status {answered.returncode} saying {said!r}, want 0 and the version")
        answered = subprocess.run(["wine", game, "--fast"], env=env, capture_output=True, timeout=60)
        said = answered.stderr.decode("utf-8").replace("\r\n", "\n")
        check(answered.returncode == 2 and "unknown option '--fast'" in said and "usage: orvanel" in said,
              f"orvanel.exe --fast: have status {answered.returncode} saying {said!r}, want 2, the reason, the usage")

        # Explorer starts the program a folder or file is dropped on with
        # that item's whole Windows path. A scene of its own, for the
        # bundled one beside the program not to pass for it.
        with open(os.path.join(folder, "background.bmp"), "wb") as out:
            out.write(scene24(w.WIDTH, w.HEIGHT, lambda x, y: (x * 255 // (w.WIDTH - 1), 90, y * 255 // (w.HEIGHT - 1))))
        dos_folder = "Z:" + folder.replace("/", "\\")
        for given in (dos_folder, dos_folder + "\\background.bmp"):
            step(f"the game given {given} from another folder")
            run = GameRun(["wine", game, given], os.path.dirname(folder))
            try:
                run.window()
                wait_for(lambda: run.shows(bmp_rgb(os.path.join(folder, "background.bmp"))), 10, "the scene")
                status = run.escape()
                check(status == 0, f"exit status: have {status}, want 0")
            finally:
                run.stop()

        step("a missing mask is told, the folder named in UTF-8")
        os.remove(os.path.join(folder, "mask.bmp"))
        run = GameRun(["wine", game], folder)
        try:
            run.window()
            status = run.escape()
            errors = run.process.stderr.read().decode("utf-8")
            check(status == 0, f"exit status: have {status}, want 0")
            check("mask.bmp: cannot be opened" in errors and FOLDER_NAME in errors,
                  f"the game said {errors!r}, want mask.bmp named missing in a folder ending {FOLDER_NAME!r}")
        finally:
            run.stop()


# --- what a player downloads ---

def imported_dlls(program):
    dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", program], capture_output=True, text=True,
                          check=True).stdout
    return [line.split(":", 1)[1].strip() for line in dump.splitlines() if "DLL Name:" in line]


def check_plays_bundled_scene(command, cwd, scene):
    run = GameRun(command, cwd)
    try:
        run.window()
        wait_for(lambda: run.shows(bmp_rgb(scene)), 15, "the bundled scene")
        status = run.escape()
        check(status == 0, f"exit status: have {status}, want 0")
    finally:
        run.stop()


def part_zip(archive):
    env = wine_env(os.environ)
    system32 = os.path.join(env["WINEPREFIX"], "drive_c", "windows", "system32")
    with tempfile.TemporaryDirectory() as top:
        subprocess.run(["unzip", "-q", archive, "-d", top], check=True)
        (name,) = os.listdir(top)
        folder = os.path.join(top, name)
        step(f"{name}: what it holds")
        want = {"orvanel.exe", "SDL2.dll", "orvanel-pictures.exe", "orvanel-replay.exe", "background.bmp",
                "mask.bmp", "README.txt", "LICENSE.txt", "SDL2-LICENSE.txt"}
        have = set(os.listdir(folder))
        check(have == want, f"files: have {sorted(have)}, want {sorted(want)}")
        readme = open(os.path.join(folder, "README.txt"), "rb").read()
        check(readme.count(b"\n") == readme.count(b"\r\n") > 0, "README.txt lines do not all end in CR LF")
        step("no DLL but SDL2.dll and the system's")
        for program in sorted(f for f in have if f.endswith((".exe", ".dll"))):
            for dll in imported_dlls(os.path.join(folder, program)):
                ok = dll == "SDL2.dll" and program != "SDL2.dll" or os.path.exists(os.path.join(system32, dll.lower()))
                check(ok, f"{program} needs {dll}, which is neither SDL2.dll nor the system's")
        step("the game from its folder")
        check_plays_bundled_scene(["wine", os.path.join(folder, "orvanel.exe")], folder,
                                  os.path.join(folder, "background.bmp"))


def registry_has(env, key):
    return subprocess.run(["wine", "reg", "query", key], env=env, capture_output=True, timeout=60).returncode == 0


def part_installer(setup):
    env = wine_env(os.environ)
    user = getpass.getuser()
    home = os.path.join(env["WINEPREFIX"], "drive_c", "users", user)
    installed = os.path.join(home, "AppData", "Local", "Programs", "Orvanel")
    shortcut = os.path.join(home, "AppData", "Roaming", "Microsoft", "Windows", "Start Menu", "Programs",
                            "Orvanel.lnk")

    step("a silent install for the current user")
    done = subprocess.run(["wine", setup, "/S"], env=env, capture_output=True, timeout=120)
    subprocess.run(["wineserver", "-w"], env=env, timeout=120)
    check(done.returncode == 0, f"setup exit status {done.returncode}")
    files = sorted(os.listdir(installed))
    for want in ("orvanel.exe", "SDL2.dll", "background.bmp", "mask.bmp", "orvanel.ico", "uninstall.exe"):
        check(want in files, f"installed: have {files}, want {want} among them")
    check(os.path.exists(shortcut), "no Start menu entry")
    listed = subprocess.run(["wine", "reg", "query", UNINSTALL_KEY], env=env, capture_output=True, timeout=60)
    entry = listed.stdout.decode("utf-8", "replace")
    for value in ("DisplayName", "DisplayVersion", "DisplayIcon", "EstimatedSize", "UninstallString"):
        check(value in entry, f"the Apps and Features entry lacks {value}:\n{entry}")

    step("the Start menu entry starts the game on the bundled scene")
    windows_shortcut = "C:\\users\\" + user + r"\AppData\Roaming\Microsoft\Windows\Start Menu\Programs\Orvanel.lnk"
    check_plays_bundled_scene(["wine", "start", "/wait", windows_shortcut], None,
                              os.path.join(installed, "background.bmp"))

    step("a silent uninstall leaves nothing")
    # The uninstaller copies itself away, starts the copy and returns; the
    # copy removes the folder.
    subprocess.run(["wine", os.path.join(installed, "uninstall.exe"), "/S"], env=env, capture_output=True,
                   timeout=120)
    subprocess.run(["wineserver", "-w"], env=env, timeout=120)
    end = time.monotonic() + 30
    while os.path.exists(installed) and time.monotonic() < end:
        time.sleep(0.2)
    check(not os.path.exists(installed), f"left behind: {installed}")
    check(not os.path.exists(shortcut), "left behind: the Start menu entry")
    check(not registry_has(env, UNINSTALL_KEY), f"left behind: {UNINSTALL_KEY}")


# Exit status of a test that has nothing to test (CTest counts it skipped),
# unless ORVANEL_SKIP_NOTHING is set: then that fails.
SKIPPED = 1 if os.environ.get("ORVANEL_SKIP_NOTHING") else 77


def main():
    parts = {"window": (part_window, 1), "focus": (part_focus, 1), "game": (part_game, 3), "zip": (part_zip, 1),
             "installer": (part_installer, 1)}
    if len(sys.argv) < 2 or sys.argv[1] not in parts or len(sys.argv) != 2 + parts[sys.argv[1]][1]:
        print(__doc__, file=sys.stderr)
        return 2
    part, run = sys.argv[1], parts[sys.argv[1]][0]
    if part in ("zip", "installer") and not os.path.exists(sys.argv[2]):
        print(f"skipped {part}: no {sys.argv[2]}; tools/package-windows.sh makes it")
        return SKIPPED

    def too_long(*_):
        raise Failure("the run took longer than 240 s")
    w.signal.signal(w.signal.SIGALRM, too_long)
    w.signal.alarm(240)
    try:
        run(*[os.path.abspath(arg) for arg in sys.argv[2:]])
    except Failure as failure:
        print(f"FAIL {part}: {failure}", file=sys.stderr)
        return 1
    print(f"ok {part}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
