"""The game's web page played in headless Chromium (Debian's chromium,
driven by chromium-driver through python3-selenium), from the unpacked zip:
served by a plain `python3 -m http.server`, where the page's service worker
makes it cross-origin isolated, and by a server that sends the headers
itself. In each: the canvas equals the bundled scene pixel for pixel; a
click with no hold on a figure scores ("Orvanel - 1" in the page's title),
and so does a tap ("Orvanel - 2");
Alt+Enter and the button go to full screen and Alt+Enter back; Escape shows
the end and "Play again" starts a new game; the player's own scene through
the file input shows its picture, and its broken mask its line on the page;
"Check my scene" shows the checker's report on it and its overlay picture.

page_test.py ZIP ORVANEL_PICTURES PICTURES_FOLDER"""

import base64
import contextlib
import functools
import http.server
import os
import socket
import subprocess
import sys
import tempfile
import threading
import time
import zipfile

from bmp import scene24
from label_ink import label_ink
from orvanel_rules import SCREEN_H, SCREEN_W, ZONES
from pictures import hit_points, read_pam
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

# Reads the canvas and compares it with the expected RGB bytes (base64):
# how many pixels differ, and the first one's place, have and want.
CANVAS_DIFF = """
const want = Uint8Array.from(atob(arguments[0]), c => c.charCodeAt(0));
const canvas = document.getElementById('canvas');
const have = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
let count = 0, first = null;
for (let i = 0, j = 0; j < want.length; i += 4, j += 3) {
    if (have[i] !== want[j] || have[i + 1] !== want[j + 1] || have[i + 2] !== want[j + 2]) {
        if (first === null)
            first = [j / 3 % canvas.width, Math.floor(j / 3 / canvas.width),
                     [have[i], have[i + 1], have[i + 2]], [want[j], want[j + 1], want[j + 2]]];
        ++count;
    }
}
return [canvas.width, canvas.height, count, first];
"""

# The canvas's pixels that are not black, of those given as [x, y] pairs.
NOT_BLACK = """
const canvas = document.getElementById('canvas');
const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
return arguments[0].filter(([x, y]) => {
    const i = 4 * (y * canvas.width + x);
    return data[i] !== 0 || data[i + 1] !== 0 || data[i + 2] !== 0;
});
"""

failures = []


def check(ok, message):
    if not ok:
        failures.append(message)
        print("FAIL: " + message, flush=True)
    return ok


def wait_for(what, condition, timeout=20):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(0.05)


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class IsolatingHandler(http.server.SimpleHTTPRequestHandler):
    """A host that sends the cross-origin isolation headers itself."""

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        super().end_headers()

    def log_message(self, *args):
        pass


@contextlib.contextmanager
def plain_server(folder):
    port = free_port()
    server = subprocess.Popen([sys.executable, "-m", "http.server", str(port), "--bind", "127.0.0.1"], cwd=folder,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        wait_for("the server", lambda: socket.socket().connect_ex(("127.0.0.1", port)) == 0, 10)
        yield f"http://127.0.0.1:{port}/"
    finally:
        server.terminate()
        server.wait()


@contextlib.contextmanager
def isolating_server(folder):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(IsolatingHandler, directory=folder))
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield f"http://127.0.0.1:{server.server_address[1]}/"
    finally:
        server.shutdown()


def browser():
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ("--headless=new", "--no-sandbox", "--window-size=1000,800", "--force-device-scale-factor=1",
                     "--disable-gpu", "--disable-dev-shm-usage"):
        options.add_argument(argument)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 1})
    return driver


def canvas_diff(driver, scene):
    return driver.execute_script(CANVAS_DIFF, scene)


def shows_scene(driver, scene, timeout=20):
    """Waits until the canvas is the scene; what differs when it never is."""
    last = None

    def same():
        nonlocal last
        last = canvas_diff(driver, scene)
        return last[2] == 0

    if wait_for("the scene", same, timeout):
        return None
    width, height, count, first = last
    return f"{width}x{height} canvas, {count} pixels differ; first at {first[:2]}: have {first[2]}, want {first[3]}"


def click_at(driver, x, y):
    """A press and release with no hold, at the screen's pixel (x, y)."""
    canvas = driver.find_element("id", "canvas")
    ActionChains(driver, duration=0).move_to_element_with_offset(canvas, x - SCREEN_W // 2,
                                                                 y - SCREEN_H // 2).click().perform()


def tap_at(driver, x, y):
    """A touch on the screen's pixel (x, y), lifted at once."""
    place = driver.execute_script("return document.getElementById('canvas').getBoundingClientRect().toJSON()")
    point = {"x": place["x"] + x * place["width"] / SCREEN_W, "y": place["y"] + y * place["height"] / SCREEN_H}
    driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [point]})
    driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})


def play(driver, url, how, scene, target):
    started = time.monotonic()
    driver.get(url)
    problem = lambda: driver.execute_script("return document.getElementById('problem').hidden ? '' : "
                                            "document.getElementById('problem').textContent")
    differs = shows_scene(driver, scene, 30)
    if not check(differs is None, f"{how}: the canvas is not the bundled scene: {differs}; the page says "
                                  f"{problem()!r}"):
        return
    print(f"{how}: the bundled scene, exact, {time.monotonic() - started:.1f} s after loading", flush=True)
    check(driver.execute_script("return window.crossOriginIsolated"), f"{how}: the page is not cross-origin isolated")

    click_at(driver, *target)
    titled = wait_for("the score", lambda: driver.title == "Orvanel - 1", 10)
    check(titled, f"{how}: a click with no hold at {target}: have title {driver.title!r}, want 'Orvanel - 1'")
    # The label shows from the hit's frame for 29 frames, a little over half a
    # second: look for its ink while it shows.
    zone = next(i for i, (low, high) in enumerate(ZONES) if low <= target[0] < high)
    ink = [list(point) for point in label_ink(zone)]
    shown_at = time.monotonic()
    unlabelled = driver.execute_script(NOT_BLACK, ink)
    while unlabelled and time.monotonic() - shown_at < 0.4:
        unlabelled = driver.execute_script(NOT_BLACK, ink)
    check(not unlabelled, f"{how}: 'OW!!' of zone {zone + 1} after the hit: pixels not black: {unlabelled[:5]}")
    tap_at(driver, *target)
    titled = wait_for("the score", lambda: driver.title == "Orvanel - 2", 10)
    check(titled, f"{how}: a tap at {target}: have title {driver.title!r}, want 'Orvanel - 2'")
    shown = driver.find_element("id", "gameTitle").text
    check(shown == driver.title, f"{how}: the title on the page: have {shown!r}, want {driver.title!r}")

    full_screen = "return document.fullscreenElement ? document.fullscreenElement.id : ''"
    alt_enter = lambda: ActionChains(driver).key_down(Keys.ALT).send_keys(Keys.ENTER).key_up(Keys.ALT).perform()
    alt_enter()
    check(wait_for("full screen", lambda: driver.execute_script(full_screen) == "stage", 5),
          f"{how}: Alt+Enter: the page is not in full screen")
    alt_enter()
    check(wait_for("windowed", lambda: driver.execute_script(full_screen) == "", 5),
          f"{how}: Alt+Enter again: the page is still in full screen")
    driver.find_element("id", "fullScreen").click()
    check(wait_for("full screen", lambda: driver.execute_script(full_screen) == "stage", 5),
          f"{how}: the full-screen button: the page is not in full screen")
    alt_enter()
    check(wait_for("windowed", lambda: driver.execute_script(full_screen) == "", 5),
          f"{how}: Alt+Enter after the button: the page is still in full screen")

    ActionChains(driver).send_keys(Keys.ESCAPE).perform()
    ended = wait_for("the end", lambda: driver.execute_script(
        "return document.getElementById('end').classList.contains('shown')"), 10)
    if not check(ended, f"{how}: Escape: the page does not show the end"):
        return
    text = driver.find_element("id", "endText").text
    check("the game has ended" in text.lower(), f"{how}: the end says {text!r}, want 'the game has ended'")
    driver.find_element("id", "playAgain").click()
    again = wait_for("a new game", lambda: driver.title == "Orvanel" and not driver.execute_script(
        "return document.getElementById('end').classList.contains('shown')"), 10)
    check(again, f"{how}: Play again: have title {driver.title!r}, want 'Orvanel' and the end hidden")
    differs = shows_scene(driver, scene, 10)
    check(differs is None, f"{how}: after Play again the canvas is not the bundled scene: {differs}")


def own_scene(driver, how, folder):
    """The player's own pictures through the file input: a one-colour scene
    and a mask cut short, whose start-up line the page shows."""
    colour = (200, 10, 30)
    with open(os.path.join(folder, "background.bmp"), "wb") as picture:
        picture.write(scene24(SCREEN_W, SCREEN_H, lambda x, y: colour))
    with open(os.path.join(folder, "mask.bmp"), "wb") as picture:
        picture.write(b"BM cut short")
    ActionChains(driver).send_keys(Keys.ESCAPE).perform()
    wait_for("the end", lambda: driver.execute_script(
        "return document.getElementById('end').classList.contains('shown')"), 10)
    driver.find_element("id", "sceneFiles").send_keys(
        os.path.join(folder, "background.bmp") + "\n" + os.path.join(folder, "mask.bmp"))
    pixel = "return Array.from(document.getElementById('canvas').getContext('2d').getImageData(100, 100, 1, 1).data)"
    shown = wait_for("the own scene", lambda: driver.execute_script(pixel)[:3] == list(colour), 10)
    check(shown, f"{how}: the own scene: have pixel {driver.execute_script(pixel)[:3]}, want {list(colour)}")
    lines = lambda: driver.find_element("id", "lines").text
    said = wait_for("the mask's line", lambda: "mask.bmp" in lines(), 5)
    check(said, f"{how}: the own scene's broken mask: the page says {lines()!r}, want its line about mask.bmp")

    driver.find_element("id", "checkScene").click()
    report = lambda: driver.find_element("id", "report").text
    wait_for("the report", lambda: "check failed" in report() or "check passed" in report(), 20)
    for want in ("/scene/background.bmp: loaded", "/scene/mask.bmp: ends too early", "check failed"):
        check(want in report(), f"{how}: Check my scene: the report says {report()!r}, want {want!r} in it")
    overlay = "const o = document.getElementById('overlay'); return o.hidden ? 0 : o.naturalWidth"
    check(wait_for("the overlay", lambda: driver.execute_script(overlay) == SCREEN_W, 5),
          f"{how}: Check my scene: the overlay picture is not shown")


def main():
    zip_path, pictures_tool, pictures = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as work:
        site = os.path.join(work, "site")
        with zipfile.ZipFile(zip_path) as archive:
            check("index.html" in archive.namelist(), f"{zip_path} has no index.html at its top")
            archive.extractall(site)
        pam = os.path.join(work, "background.pam")
        subprocess.run([pictures_tool, "--dump", os.path.join(pictures, "background.bmp"), pam],
                       stdout=subprocess.DEVNULL, check=True)
        width, height, rgba = read_pam(pam)
        scene = base64.b64encode(bytes(b for i in range(0, len(rgba), 4) for b in rgba[i:i + 3])).decode()
        black = hit_points(pictures_tool, os.path.join(pictures, "mask.bmp"))
        low, high = ZONES[0]
        target = next((x, y) for y in range(height) for x in range(low, high)
                      if all((x + dx, y + dy) in black for dx in range(-2, 3) for dy in range(-2, 3)))

        for how, serve in (("plain http.server", plain_server), ("with the headers", isolating_server)):
            driver = browser()
            try:
                with serve(site) as url:
                    play(driver, url, how, scene, target)
                    if serve is plain_server:
                        own_scene(driver, how, work)
                for entry in driver.get_log("browser"):
                    if entry["level"] == "SEVERE" and "favicon" not in entry["message"]:
                        print(f"{how}: console: {entry['message']}", flush=True)
            finally:
                driver.quit()
    if failures:
        print(f"page_test: {len(failures)} failed", flush=True)
        return 1
    print("page_test: the page plays in Chromium, served plainly and with the headers", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
