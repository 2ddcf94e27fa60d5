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
import os
import subprocess
import sys
import tempfile
import time
import zipfile

from bmp import scene24
from label_ink import label_ink
from orvanel_rules import SCREEN_H, SCREEN_W, ZONES
from page_support import NOT_BLACK, check, chromium, failures, isolating_server, plain_server, wait_for
from pictures import hit_points, read_pam

def ended(page):
    return page.run("return document.getElementById('end').classList.contains('shown')")


def play(page, url, how, scene, target):
    started = time.monotonic()
    page.open(url)
    problem = lambda: page.run("const p = document.getElementById('problem'); return p.hidden ? '' : p.textContent")
    differs = page.shows_scene(scene, 30)
    if not check(differs is None, f"{how}: the canvas is not the bundled scene: {differs}; the page says "
                                  f"{problem()!r}"):
        return
    print(f"{how}: the bundled scene, exact, {time.monotonic() - started:.1f} s after loading", flush=True)
    check(page.run("return window.crossOriginIsolated"), f"{how}: the page is not cross-origin isolated")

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
    page.tap(*target)
    titled = wait_for(lambda: page.title() == "Orvanel - 2", 10)
    check(titled, f"{how}: a tap at {target}: have title {page.title()!r}, want 'Orvanel - 2'")
    shown = page.text("gameTitle")
    check(shown == page.title(), f"{how}: the title on the page: have {shown!r}, want {page.title()!r}")

    full_screen = lambda: page.run("return document.fullscreenElement ? document.fullscreenElement.id : ''")
    page.key("Enter", alt=True)
    check(wait_for(lambda: full_screen() == "stage", 5), f"{how}: Alt+Enter: the page is not in full screen")
    page.key("Enter", alt=True)
    check(wait_for(lambda: full_screen() == "", 5), f"{how}: Alt+Enter again: the page is still in full screen")
    page.click_element("fullScreen")
    check(wait_for(lambda: full_screen() == "stage", 5), f"{how}: the full-screen button: the page is not in full screen")
    page.key("Enter", alt=True)
    check(wait_for(lambda: full_screen() == "", 5), f"{how}: Alt+Enter after the button: the page is still in full screen")

    page.key("Escape")
    if not check(wait_for(lambda: ended(page), 10), f"{how}: Escape: the page does not show the end"):
        return
    text = page.text("endText")
    check("the game has ended" in text.lower(), f"{how}: the end says {text!r}, want 'the game has ended'")
    page.click_element("playAgain")
    again = wait_for(lambda: page.title() == "Orvanel" and not ended(page), 10)
    check(again, f"{how}: Play again: have title {page.title()!r}, want 'Orvanel' and the end hidden")
    differs = page.shows_scene(scene, 10)
    check(differs is None, f"{how}: after Play again the canvas is not the bundled scene: {differs}")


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
    overlay = "const o = document.getElementById('overlay'); return o.hidden ? 0 : o.naturalWidth"
    check(wait_for(lambda: page.run(overlay) == SCREEN_W, 5), f"{how}: Check my scene: the overlay picture is not shown")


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
            page = chromium()
            try:
                with serve(site) as url:
                    play(page, url, how, scene, target)
                    if serve is plain_server:
                        own_scene(page, how, work)
                for message in page.console_errors():
                    print(f"{how}: console: {message}", flush=True)
            finally:
                page.close()
    if failures:
        print(f"page_test: {len(failures)} failed", flush=True)
        return 1
    print("page_test: the page plays in Chromium, served plainly and with the headers", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
