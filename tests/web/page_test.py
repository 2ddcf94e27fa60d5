"""The game's web page played from the unpacked zip in three engines, each
driven as a player would drive it through page_support's `Page`:

- Chromium (Debian's chromium, chromium-driver, python3-selenium), headless,
  served three ways: by a plain `python3 -m http.server` on 127.0.0.1, where
  the page's service worker makes it cross-origin isolated and the threaded
  build runs; by a server that sends the isolation headers itself (threaded);
  and over plain http by a name that is not localhost (orvanel.test, mapped
  to this machine), where there is no secure context and the single-threaded
  build must run;
- Firefox (Debian's firefox-esr, puppeteer-core over WebDriver BiDi),
  headless, from the plain http.server: the threaded build through the
  service worker; and over plain http by the name: the single-threaded one;
- WebKitGTK (Debian's MiniBrowser, webkit2gtk-driver, python3-selenium) on
  an Xvfb of its own, from the plain http.server: WebKitGTK keeps shared
  memory from workers, so the single-threaded build runs.

In each: the page says which build runs, the one expected there, and
fetched that build's WebAssembly alone; the canvas equals the bundled scene
pixel for pixel; a click with no hold on a figure scores ("Orvanel - 1" in
the page's title) and shows its "OW!!", and so does a tap ("Orvanel - 2");
Alt+Enter and the button go to full screen and Alt+Enter back; Escape shows the end and "Play again" starts a new game; the
player's own scene through the file input shows its picture, and its broken
mask its line on the page; "Check my scene" shows the checker's report on it
and its overlay picture. Where an engine cannot take a step as a player
would (`Page.cannot`), one printed line says so and the nearest check runs.

page_test.py ZIP ORVANEL_PICTURES PICTURES_FOLDER [RUN...]

RUN names which runs to make (all by default): chromium-plain,
chromium-headers, chromium-name, firefox, firefox-name, webkit."""

import os
import sys
import tempfile
import time
import zipfile

from bmp import scene24
from label_ink import label_ink
from orvanel_rules import SCREEN_H, SCREEN_W, ZONES
from page_support import (FIREFOX_MAP_HOST_NAME, HOST_NAME, MAP_HOST_NAME, NOT_BLACK, bundled_scene, check, chromium,
                          firefox, isolating_server, named_server, plain_server, verdict, wait_for, webkit)
from pictures import hit_points

# Each run: its name, what it is, the engine's page, the host, and the build
# the page must choose there.
RUNS = (
    ("chromium-plain", "Chromium, plain http.server", chromium, plain_server, "threads"),
    ("chromium-headers", "Chromium, with the headers", chromium, isolating_server, "threads"),
    ("chromium-name", "Chromium, plain http by a name", lambda: chromium(arguments=[MAP_HOST_NAME]), named_server,
     "single"),
    ("firefox", "Firefox, plain http.server", firefox, plain_server, "threads"),
    ("firefox-name", "Firefox, plain http by a name", lambda: firefox(prefs=FIREFOX_MAP_HOST_NAME), named_server,
     "single"),
    ("webkit", "WebKitGTK, plain http.server", webkit, plain_server, "single"),
)

# The page's small print of which build runs.
BUILD_NOTE = "build"


def build_shown(page):
    """Which build the page says it runs: "threads", "single", or its words
    when they say neither."""
    words = page.text(BUILD_NOTE)
    if words is None:
        return f"(no #{BUILD_NOTE} on the page)"
    lowered = words.lower()
    if "one thread" in lowered or "single" in lowered:
        return "single"
    if "two threads" in lowered:
        return "threads"
    return repr(words)


# The game's WebAssembly files the page has fetched (the scene check's aside).
GAME_WASM = """
return performance.getEntriesByType('resource').map(entry => new URL(entry.name).pathname)
    .filter(path => path.endsWith('.wasm') && !path.includes('orvanel-maker'));
"""


def ended(page):
    return page.run("return document.getElementById('end').classList.contains('shown')")


def full_screen_steps(page, how):
    """Alt+Enter and the button go to full screen, Alt+Enter back; where the
    engine refuses full screen, that the page asked for it each time."""
    if "full screen" in page.cannot:
        print(f"{how}: cannot go full screen: {page.cannot['full screen']}; checked that Alt+Enter and the "
              f"button ask for it", flush=True)
        page.run("window.fullScreenAsked = 0; "
                 "document.addEventListener('fullscreenerror', () => ++window.fullScreenAsked);")
        asked = lambda: page.run("return window.fullScreenAsked")
        page.key("Enter", alt=True)
        check(wait_for(lambda: asked() == 1, 5), f"{how}: Alt+Enter: have {asked()} requests for full screen, want 1")
        page.click_element("fullScreen")
        check(wait_for(lambda: asked() == 2, 5), f"{how}: the full-screen button: have {asked()} requests for full "
                                                 f"screen, want 2")
        return
    full_screen = lambda: page.run("return document.fullscreenElement ? document.fullscreenElement.id : ''")
    page.key("Enter", alt=True)
    check(wait_for(lambda: full_screen() == "stage", 5), f"{how}: Alt+Enter: the page is not in full screen")
    page.key("Enter", alt=True)
    check(wait_for(lambda: full_screen() == "", 5), f"{how}: Alt+Enter again: the page is still in full screen")
    page.click_element("fullScreen")
    check(wait_for(lambda: full_screen() == "stage", 5), f"{how}: the full-screen button: the page is not in full screen")
    page.key("Enter", alt=True)
    check(wait_for(lambda: full_screen() == "", 5), f"{how}: Alt+Enter after the button: the page is still in full screen")


def play(page, url, how, scene, target, build):
    """The bundled scene played; whether the game ran to its end and again."""
    started = time.monotonic()
    page.open(url)
    problem = lambda: page.run("const p = document.getElementById('problem'); return p.hidden ? '' : p.textContent")
    differs = page.shows_scene(scene, 30)
    if not check(differs is None, f"{how}: the canvas is not the bundled scene: {differs}; the page says "
                                  f"{problem()!r}, {page.text(BUILD_NOTE)!r} and {page.text('lines')!r}"):
        return False
    fetched = page.run(GAME_WASM)
    print(f"{how}: the bundled scene, exact, {time.monotonic() - started:.1f} s after loading, from "
          f"{', '.join(fetched)}", flush=True)
    shown = build_shown(page)
    check(shown == build, f"{how}: the page says it runs the {shown} build, want the {build} one")
    check(len(fetched) == 1, f"{how}: the page fetched the game's WebAssembly {fetched}, want one build's only")
    if build == "threads":
        check(page.run("return window.crossOriginIsolated"), f"{how}: the page is not cross-origin isolated")
    if HOST_NAME in url:
        check(not page.run("return window.isSecureContext"), f"{how}: the page by a name is a secure context, as "
                                                             f"over https or on localhost: the run tests nothing new")

    page.click(*target)
    titled = wait_for(lambda: page.title() == "Orvanel - 1", 10)
    check(titled, f"{how}: a click with no hold at {target}: have title {page.title()!r}, want 'Orvanel - 1'")
    # The label shows from the hit's frame for 29 frames, a little over half a
    # second: look for its ink while it shows.
    zone = next(i for i, (low, high) in enumerate(ZONES) if low <= target[0] < high)
    ink = [list(point) for point in label_ink(zone)]
    shown_at = time.monotonic()
    unlabelled = page.run(NOT_BLACK, ink)
    while unlabelled and time.monotonic() - shown_at < 0.4:
        unlabelled = page.run(NOT_BLACK, ink)
    check(not unlabelled, f"{how}: 'OW!!' of zone {zone + 1} after the hit: pixels not black: {unlabelled[:5]}")
    if "touch" in page.cannot:
        print(f"{how}: cannot tap: {page.cannot['touch']}; checked the tap as that", flush=True)
    page.tap(*target)
    titled = wait_for(lambda: page.title() == "Orvanel - 2", 10)
    check(titled, f"{how}: a tap at {target}: have title {page.title()!r}, want 'Orvanel - 2'")
    shown = page.text("gameTitle")
    check(shown == page.title(), f"{how}: the title on the page: have {shown!r}, want {page.title()!r}")

    full_screen_steps(page, how)

    page.key("Escape")
    if not check(wait_for(lambda: ended(page), 10), f"{how}: Escape: the page does not show the end"):
        return False
    text = page.text("endText")
    check("the game has ended" in text.lower(), f"{how}: the end says {text!r}, want 'the game has ended'")
    page.click_element("playAgain")
    again = wait_for(lambda: page.title() == "Orvanel" and not ended(page), 10)
    check(again, f"{how}: Play again: have title {page.title()!r}, want 'Orvanel' and the end hidden")
    differs = page.shows_scene(scene, 10)
    check(differs is None, f"{how}: after Play again the canvas is not the bundled scene: {differs}")
    return True


def own_scene(page, how, folder):
    """The player's own pictures through the file input: a one-colour scene
    and a mask cut short, whose start-up line the page shows."""
    colour = (200, 10, 30)
    with open(os.path.join(folder, "background.bmp"), "wb") as picture:
        picture.write(scene24(SCREEN_W, SCREEN_H, lambda x, y: colour))
    with open(os.path.join(folder, "mask.bmp"), "wb") as picture:
        picture.write(b"BM cut short")
    page.key("Escape")
    wait_for(lambda: ended(page), 10)
    page.choose_files("sceneFiles", [os.path.join(folder, "background.bmp"), os.path.join(folder, "mask.bmp")])
    pixel = lambda: page.run("return Array.from(document.getElementById('canvas').getContext('2d')"
                             ".getImageData(100, 100, 1, 1).data).slice(0, 3)")
    shown = wait_for(lambda: pixel() == list(colour), 10)
    check(shown, f"{how}: the own scene: have pixel {pixel()}, want {list(colour)}")
    lines = lambda: page.text("lines")
    said = wait_for(lambda: "mask.bmp" in lines(), 5)
    check(said, f"{how}: the own scene's broken mask: the page says {lines()!r}, want its line about mask.bmp")

    page.click_element("checkScene")
    report = lambda: page.text("report")
    wait_for(lambda: "check failed" in report() or "check passed" in report(), 20)
    for want in ("Checked: your pictures", "background.bmp: loaded", "mask.bmp: ends too early", "check failed"):
        check(want in report(), f"{how}: Check my scene: the report says {report()!r}, want {want!r} in it")
    # The overlay is encoded by the canvas (toBlob), which Chromium may put off
    # while the page is busy showing frames.
    overlay = "const o = document.getElementById('overlay'); return o.hidden ? 0 : o.naturalWidth"
    check(wait_for(lambda: page.run(overlay) == SCREEN_W, 20),
          f"{how}: Check my scene: the overlay picture is not shown")


def main():
    zip_path, pictures_tool, pictures = sys.argv[1:4]
    chosen = sys.argv[4:]
    unknown = set(chosen) - {run[0] for run in RUNS}
    if unknown:
        print(f"page_test: no run named {', '.join(sorted(unknown))}; the runs: {', '.join(run[0] for run in RUNS)}",
              file=sys.stderr)
        return 2
    began = time.monotonic()
    with tempfile.TemporaryDirectory() as work:
        site = os.path.join(work, "site")
        with zipfile.ZipFile(zip_path) as archive:
            check("index.html" in archive.namelist(), f"{zip_path} has no index.html at its top")
            archive.extractall(site)
        width, height, scene = bundled_scene(pictures_tool, pictures, work)
        black = hit_points(pictures_tool, os.path.join(pictures, "mask.bmp"))
        low, high = ZONES[0]
        target = next((x, y) for y in range(height) for x in range(low, high)
                      if all((x + dx, y + dy) in black for dx in range(-2, 3) for dy in range(-2, 3)))

        for name, how, make, serve, build in RUNS:
            if chosen and name not in chosen:
                continue
            started = time.monotonic()
            try:
                page = make()
            except Exception as error:
                check(False, f"{how}: the browser did not start: {error}")
                continue
            try:
                with serve(site) as url:
                    if play(page, url, how, scene, target, build):
                        own_scene(page, how, work)
                for message in page.console_errors():
                    print(f"{how}: console: {message}", flush=True)
            except Exception as error:
                check(False, f"{how}: the engine's driver failed: {error}")
            finally:
                page.close()
            print(f"{how}: done in {time.monotonic() - started:.0f} s", flush=True)
    print(f"page_test: the runs took {time.monotonic() - began:.0f} s", flush=True)
    return verdict("page_test", "the page plays in every run")


if __name__ == "__main__":
    sys.exit(main())
