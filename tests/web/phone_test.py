"""The game's web page on phones and other screens, in headless Chromium's
device emulation (a phone: its layout viewport, touch and user agent), from
the unpacked zip served by a plain `python3 -m http.server`. On each screen:
the whole scene inside the viewport, the document no wider than it, and the
canvas at least 3/4 of the largest size that fits; the controls large enough
for a finger; a tap (a click on a desktop) on a figure scores; on a phone the
page neither scrolls nor zooms after a tap or a double tap; after a turn of
the phone or a resize of the window the canvas fits again; in full screen it
fits the screen, a tap there scores, Escape leaves full screen and the game
goes on, and a second Escape ends it. Beside the screens: the game in a game
host's frames; an iPhone's Safari, which has no element full screen, is told
how to add the game to its home screen instead; the web app manifest; after
one visit, a new version published shows on the next and replaces the kept
copies; and with the server gone, a reload plays the game from them.

phone_test.py ZIP ORVANEL_PICTURES PICTURES_FOLDER [SCREENSHOT_FOLDER]"""

import os
import re
import sys
import tempfile
import time
import zipfile

from orvanel_rules import SCREEN_H, SCREEN_W, ZONES
from page_support import check, chromium, plain_server, verdict, wait_for
from pictures import hit_points

ANDROID = ("Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) "
           "Chrome/124.0.0.0 Mobile Safari/537.36")
IPHONE = ("Mozilla/5.0 (iPhone; CPU iPhone OS 17_4 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) "
          "Version/17.4 Mobile/15E148 Safari/604.1")

# name, CSS width and height, device pixels per CSS pixel, a phone (its
# layout viewport and user agent), how the player throws and how they press
# the page's controls ("tap" or "click")
SCREENS = [
    ("phone upright", 390, 844, 3, True, "tap", "tap"),
    ("phone on its side", 844, 390, 3, True, "tap", "tap"),
    ("small phone with a mouse for the controls", 360, 640, 2, True, "tap", "click"),
    ("laptop with a touch screen", 1280, 720, 2, False, "tap", "click"),
    ("desktop", 1920, 1080, 1, False, "click", "click"),
]

# Where the canvas lies against the room it has: the viewport of the page, or
# of the page in a frame of it (args[0], a CSS selector, or null).
FIT = """
const frame = args[0] ? document.querySelector(args[0]) : null;
const doc = frame ? frame.contentDocument : document;
const win = frame ? frame.contentWindow : window;
const canvas = doc.getElementById('canvas');
if (!canvas)
    return null;
const r = canvas.getBoundingClientRect();
const view = doc.documentElement;
return {x: r.x, y: r.y, width: r.width, height: r.height, viewWidth: view.clientWidth,
        viewHeight: view.clientHeight, docWidth: view.scrollWidth, scrollX: win.scrollX, scrollY: win.scrollY,
        zoom: win.visualViewport ? win.visualViewport.scale : 1};
"""


# The page's shown controls smaller than a finger, as [text, width, height].
SMALL_CONTROLS = """
return Array.from(document.querySelectorAll('button, label.button'))
    .map(e => [e.textContent.trim(), e.getBoundingClientRect()])
    .filter(([text, r]) => r.width > 0 && (r.width < 44 || r.height < 44))
    .map(([text, r]) => [text, r.width, r.height]);
"""


def fit_problems(fit):
    """What is wrong with the canvas's place, and the largest fit's width."""
    if fit is None:
        return ["no canvas"], 0
    largest = min(fit["viewWidth"] / SCREEN_W, fit["viewHeight"] / SCREEN_H) * SCREEN_W
    problems = []
    if fit["x"] < -0.5 or fit["y"] < -0.5 or fit["x"] + fit["width"] > fit["viewWidth"] + 0.5 \
            or fit["y"] + fit["height"] > fit["viewHeight"] + 0.5:
        problems.append(f"the canvas at {fit['x']:g},{fit['y']:g} {fit['width']:g}x{fit['height']:g} is not inside "
                        f"the {fit['viewWidth']}x{fit['viewHeight']} viewport")
    if fit["docWidth"] > fit["viewWidth"]:
        problems.append(f"the document is {fit['docWidth']} pixels wide in a {fit['viewWidth']}-pixel viewport")
    if fit["width"] < 0.75 * largest - 0.5:
        problems.append(f"the canvas is {fit['width']:g} pixels wide, under 3/4 of the largest fit, {largest:g}")
    return problems, largest


def fits(page, how, frame=None):
    """Checks that the canvas fits its room (waiting for a change of room to be
    taken) and gives its size against the largest fit."""
    wait_for(lambda: not fit_problems(page.run(FIT, frame))[0], 5)
    fit = page.run(FIT, frame)
    problems, largest = fit_problems(fit)
    for problem in problems:
        check(False, f"{how}: {problem}")
    if fit is None:
        return ""
    return (f"canvas {fit['width']:g}x{fit['height']:g} of the largest fit {largest:g}x{largest * SCREEN_H / SCREEN_W:g}"
            f" in {fit['viewWidth']}x{fit['viewHeight']} ({fit['width'] / largest:.0%})")


def emulate(page, width, height, ratio, phone, user_agent=ANDROID):
    turned = {"type": "landscapePrimary", "angle": 90} if width > height else {"type": "portraitPrimary", "angle": 0}
    page.cdp("Emulation.setDeviceMetricsOverride", {"width": width, "height": height, "deviceScaleFactor": ratio,
                                                    "mobile": phone, "screenOrientation": turned})
    if phone:
        page.cdp("Emulation.setUserAgentOverride", {"userAgent": user_agent})


def scene_shown(page):
    """The game has drawn its first frame: the canvas is not all black."""
    return page.run("const c = document.getElementById('canvas'); if (!c || !window.Module || !Module.calledRun) "
                    "return false; const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data; "
                    "for (let i = 0; i < d.length; i += 4) if (d[i] || d[i + 1] || d[i + 2]) return true; "
                    "return false;")


def scored(page, how, want):
    titled = wait_for(lambda: page.title() == want, 10)
    return check(titled, f"{how}: have title {page.title()!r}, want {want!r}")


def ended(page):
    return page.run("return document.getElementById('end').classList.contains('shown')")


def full_screen(page):
    return page.run("return document.fullscreenElement ? document.fullscreenElement.id : ''")


def hover(page, x, y):
    """A mouse coming over the screen's pixel (x, y), as a player's does before
    it clicks: the game takes a press only after a frame that saw the pointer
    over the scene. Chromium's own input, as the emulation is."""
    x, y = page.canvas_point(x, y)
    page.cdp("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": x, "y": y})
    time.sleep(0.1)


def press(page, element_id, how):
    """A control pressed with a tap or a click."""
    if how == "click":
        page.click_element(element_id)
        return
    place = page.run("const r = document.getElementById(args[0]).getBoundingClientRect(); "
                     "return [r.x + r.width / 2, r.y + r.height / 2];", element_id)
    page.touch_tap(*place)


def still(page, how, what):
    """After a tap or a double tap on a phone: the page has not moved."""
    time.sleep(0.5)  # past a double tap's zoom, were there one
    fit = page.run(FIT, None)
    check((fit["scrollX"], fit["scrollY"]) == (0, 0), f"{how}: after {what} the page scrolled to "
                                                       f"{fit['scrollX']},{fit['scrollY']}, want 0,0")
    check(fit["zoom"] == 1, f"{how}: after {what} the page's zoom is {fit['zoom']}, want 1")


def play_on(page, url, screen, target, shots):
    name, width, height, ratio, phone, throws, presses = screen
    emulate(page, width, height, ratio, phone)
    page.open(url)
    if not check(wait_for(lambda: scene_shown(page), 30), f"{name}: the game never drew its scene"):
        return
    print(f"{name} ({width}x{height} at {ratio}): {fits(page, name)}", flush=True)
    if shots:
        page.screenshot(os.path.join(shots, name.replace(" ", "-") + ".png"))

    def throw(x, y):
        if throws == "tap":
            page.tap(x, y)
        else:
            hover(page, x, y)
            page.click(x, y)

    small = page.run(SMALL_CONTROLS)
    check(not small, f"{name}: controls under 44x44 CSS pixels: {small}")

    throw(*target)
    scored(page, f"{name}: a {throws} on {target}", "Orvanel - 1")
    if phone:
        still(page, name, "a tap")
        x, y = page.canvas_point(*target)
        page.cdp("Input.synthesizeTapGesture", {"x": x, "y": y, "tapCount": 2, "gestureSourceType": "touch"})
        still(page, name, "a double tap")

    # A turn of the phone, or a window made tall and narrow, and back.
    if phone:
        emulate(page, height, width, ratio, phone)
    else:
        emulate(page, 600, 900, ratio, phone)
    print(f"{name}, {'turned' if phone else 'resized to 600x900'}: {fits(page, name + ', turned or resized')}",
          flush=True)
    emulate(page, width, height, ratio, phone)
    fits(page, name + ", turned or resized back")

    title = page.title()
    press(page, "fullScreen", presses)
    if not check(wait_for(lambda: full_screen(page) == "stage", 5), f"{name}: the button: not in full screen"):
        return
    print(f"{name}, full screen: {fits(page, name + ', full screen')}", flush=True)
    if shots:
        page.screenshot(os.path.join(shots, name.replace(" ", "-") + "-full-screen.png"))
    score = int(title.rsplit(" ", 1)[1]) + 1
    throw(*target)
    scored(page, f"{name}: in full screen, a throw on {target}", f"Orvanel - {score}")
    page.key("Escape")
    check(wait_for(lambda: full_screen(page) == "", 5), f"{name}: Escape: still in full screen")
    fits(page, name + ", back from full screen")
    throw(*target)
    if scored(page, f"{name}: after Escape left full screen, a throw on {target}", f"Orvanel - {score + 1}"):
        check(not ended(page), f"{name}: Escape in full screen ended the game")
    page.key("Escape")
    check(wait_for(lambda: ended(page), 10), f"{name}: a second Escape, out of full screen: the game goes on")


def in_frames(page, url):
    """The page in a game host's frames of two shapes (frames.html)."""
    page.open(url + "frames.html")
    for name in ("wide", "tall"):
        shown = wait_for(lambda: page.run("const f = document.getElementById(args[0]); "
                                          "return f.contentWindow.document.title === 'Orvanel' && "
                                          "f.contentWindow.crossOriginIsolated;", name), 30)
        check(shown, f"a {name} frame: the game did not load")
        print(f"a {name} frame: {fits(page, 'a ' + name + ' frame', '#' + name)}", flush=True)


def on_iphone(url):
    """Safari on an iPhone has no element full screen: no button, and the way
    to the home screen instead."""
    page = chromium()
    try:
        page.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": """
            for (const name of ['fullscreenEnabled', 'webkitFullscreenEnabled'])
                Object.defineProperty(Document.prototype, name, {get: () => false});
            Object.defineProperty(Navigator.prototype, 'standalone', {get: () => false});"""})
        emulate(page, 390, 844, 3, True, IPHONE)
        page.open(url)
        wait_for(lambda: scene_shown(page), 30)
        shown = lambda element: page.run("const e = document.getElementById(args[0]); "
                                         "return e.offsetWidth > 0 && !e.hidden;", element)
        check(not shown("fullScreen"), "an iPhone's Safari: the full-screen button is offered")
        check(shown("homeScreen"), "an iPhone's Safari: the page does not say how to add the game to the home screen")
    finally:
        page.close()


def manifest(page):
    """The web app manifest as the browser reads it, and what keeps the page
    from being installed."""
    answer = page.cdp("Page.getAppManifest", {})
    check(not answer.get("errors"), f"the manifest: {answer.get('errors')}")
    parsed = answer.get("data") or ""
    for want in ('"name": "Orvanel"', '"display": "standalone"', '"orientation": "landscape"', "orvanel-256.png"):
        check(want in parsed, f"the manifest has no {want}: {parsed!r}")
    errors = page.cdp("Page.getInstallabilityErrors", {}).get("installabilityErrors", [])
    # Headless Chromium's profile is off the record, which no page can change.
    errors = [error["errorId"] for error in errors if error["errorId"] != "in-incognito"]
    check(not errors, f"the page cannot be installed: {errors}")


# The names of the page's caches and how many files they hold, counted in the
# background: what the last count found.
KEPT = """
caches.keys().then(names => Promise.all(names.map(name => caches.open(name).then(cache => cache.keys())))
    .then(kept => { window.kept = {names: names, files: kept.flat().length}; }));
return window.kept || {names: [], files: 0};
"""


def publish_again(site):
    """A new version on the host: another service worker, and a page that says
    it is the new one."""
    with open(os.path.join(site, "sw.js")) as worker:
        text = worker.read()
    old = re.search(r"^const version = '([^']*)';$", text, re.M)
    if not check(old, "sw.js has no version line"):
        return None
    with open(os.path.join(site, "sw.js"), "w") as worker:
        worker.write(text.replace(old.group(0), "const version = 'again';"))
    with open(os.path.join(site, "screen.js"), "a") as script:
        script.write("\nwindow.publishedAgain = true;\n")
    return old.group(1)


def offline(site, files, target):
    """One visit; then a new version published, which the next visit shows and
    keeps in place of the old; then, with the server gone, a reload plays the
    new version from the kept copies."""
    page = chromium()
    try:
        emulate(page, 844, 390, 3, True)
        with plain_server(site) as url:
            page.open(url)
            if not check(wait_for(lambda: scene_shown(page), 30), "offline: the first visit never drew the scene"):
                return
            manifest(page)
            kept = wait_for(lambda: page.run(KEPT)["files"] >= files, 30)
            check(kept, f"offline: the service worker kept {page.run(KEPT)['files']} files, want the zip's "
                        f"{files - 1} but sw.js and the folder's address")
            first = publish_again(site)
            # The next visit as days later: not from what the tab itself still
            # holds of the first.
            page.cdp("Network.setCacheDisabled", {"cacheDisabled": True})
            page.open(url)
            wait_for(lambda: scene_shown(page), 30)
            check(page.run("return window.publishedAgain === true"), "offline: the visit after a new version was "
                                                                     "published shows the old one")
            kept = wait_for(lambda: page.run(KEPT) == {"names": ["orvanel-again"], "files": files}, 30)
            check(kept, f"offline: after a new version, the caches are {page.run(KEPT)}, want only orvanel-again "
                        f"with {files} files, not orvanel-{first}")
        page.open(url)
        if not check(wait_for(lambda: scene_shown(page), 30), "offline: a reload with the server gone did not play"):
            return
        check(page.run("return window.publishedAgain === true"), "offline: the kept version is the old one")
        page.tap(*target)
        scored(page, "offline: a tap", "Orvanel - 1")
        print("offline: after a new version, a reload with the server gone plays it", flush=True)
    finally:
        page.close()


def main():
    zip_path, pictures_tool, pictures = sys.argv[1:4]
    shots = sys.argv[4] if len(sys.argv) > 4 else None
    if shots:
        os.makedirs(shots, exist_ok=True)
    black = hit_points(pictures_tool, os.path.join(pictures, "mask.bmp"))
    low, high = ZONES[0]
    target = next((x, y) for y in range(SCREEN_H) for x in range(low, high)
                  if all((x + dx, y + dy) in black for dx in range(-4, 5) for dy in range(-4, 5)))
    with tempfile.TemporaryDirectory() as work:
        site = os.path.join(work, "site")
        with zipfile.ZipFile(zip_path) as archive:
            archive.extractall(site)
        with open(os.path.join(site, "frames.html"), "w") as frames:
            frames.write("<!DOCTYPE html><title>Frames</title>" + "".join(
                f'<iframe id="{name}" src="index.html" width="{w}" height="{h}" allow="fullscreen"></iframe>'
                for name, w, h in (("wide", 500, 300), ("tall", 300, 500))))
        with plain_server(site) as url:
            for screen in SCREENS:
                page = chromium()
                try:
                    play_on(page, url, screen, target, shots)
                    if screen[0].startswith("laptop"):
                        in_frames(page, url)
                finally:
                    page.close()
            on_iphone(url)
        offline(site, len([name for name in archive.namelist() if name != "sw.js" and not name.endswith("/")]) + 1,
                target)
    return verdict("phone_test", "the page fits and plays on every screen, in frames, in full screen and offline")


if __name__ == "__main__":
    sys.exit(main())
