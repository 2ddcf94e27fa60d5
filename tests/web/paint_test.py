"""The canvas shows exactly what the game's window believes it shows, frame
after frame, while the page paints only what changed: the game's web page
(the unpacked zip) in headless Chromium, through page_support's Page, in
each build: two threads, served with the cross-origin isolation headers,
and one thread, served plainly by a name.

In the window, in full screen and after the browser's window was resized: a
burst of clicks whose discs cross each other and the "OW!!" labels of the
hits, the canvas compared with the window's own frame (the page's
Module.shownFrame) many times while they fly, each comparison in one task of
the page, between two of the window's passes; then, once all has landed and
the labels are gone, the canvas is the bundled scene, exactly. And the
canvas wiped is painted whole again when its 2D context comes back
(contextrestored) and when the page comes back from another tab.

paint_test.py ZIP ORVANEL_PICTURES PICTURES_FOLDER"""

import os
import sys
import tempfile
import time
import zipfile

from orvanel_rules import LABELS, ZONES
from page_support import (MAP_HOST_NAME, bundled_scene, check, chromium, isolating_server, named_server,
                          verdict, wait_for)
from pictures import hit_points

# The canvas against the window's frame, in one task: how many pixels differ,
# the first's place, have and want, the rows that differ, and how many of the
# frame's pixels are a disc's red (so a sample is known to be taken in flight).
SAME_AS_SHOWN = """
if (typeof Module === 'undefined' || !Module.shownFrame)
    return null;
const shown = Module.shownFrame();
const canvas = document.getElementById('canvas');
if (shown.width !== canvas.width || shown.height !== canvas.height)
    return {differ: -1, size: [canvas.width, canvas.height, shown.width, shown.height]};
const have = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
const want = shown.rgba;
let differ = 0, first = null, red = 0;
const rows = new Set();
for (let i = 0; i < want.length; i += 4) {
    if (want[i] === 255 && want[i + 1] === 0 && want[i + 2] === 0)
        ++red;
    if (have[i] !== want[i] || have[i + 1] !== want[i + 1] || have[i + 2] !== want[i + 2]) {
        const x = i / 4 % canvas.width, y = Math.floor(i / 4 / canvas.width);
        if (first === null)
            first = [x, y, [have[i], have[i + 1], have[i + 2]], [want[i], want[i + 1], want[i + 2]]];
        rows.add(y);
        ++differ;
    }
}
return {differ: differ, first: first, rows: Array.from(rows).slice(0, 12), red: red};
"""

WIPE = "const c = document.getElementById('canvas'); c.getContext('2d').clearRect(0, 0, c.width, c.height);"


def burst_points(black):
    """Where the burst clicks: a hit in each zone, so each shows its label,
    and points just above each label, so later discs land over it and those
    of the next zone fly across it; several clicks on one point, so its discs
    overlap each other."""
    hits = []
    for low, high in ZONES:
        hits.append(next((x, y) for (x, y) in sorted(black, key=lambda p: (p[1], p[0])) if low + 10 <= x < high - 10
                         and all((x + dx, y + dy) in black for dx in range(-2, 3) for dy in range(-2, 3))))
    over_labels = [(x + 14, y + 3) for x, y in LABELS]
    return hits + over_labels + hits + hits[:2] + hits[:2] + over_labels


def burst(page, how, points):
    """Clicks the points one after the other, comparing the canvas with the
    window's frame between the clicks and until the discs have landed."""
    samples, in_flight, worst = 0, 0, None

    def sample():
        nonlocal samples, in_flight, worst
        result = page.run(SAME_AS_SHOWN)
        if result is None:
            return
        samples += 1
        in_flight += result.get("red", 0) > 0
        if result["differ"] != 0 and worst is None:
            worst = result

    for point in points:
        page.click(*point)
        sample()
    settle = time.monotonic() + 1.2
    while time.monotonic() < settle:
        sample()
    if worst and worst["differ"] < 0:
        check(False, f"{how}: canvas {worst['size'][:2]}, the window's frame {worst['size'][2:]}: not the same size")
    elif worst:
        x, y, have, want = worst["first"]
        check(False, f"{how}: the canvas is not the window's frame: {worst['differ']} pixels differ, in rows "
                     f"{worst['rows']}; first at ({x}, {y}): have {have}, want {want}")
    check(in_flight >= 5, f"{how}: {in_flight} of {samples} comparisons saw a disc in flight, want 5 or more")
    print(f"{how}: {samples} comparisons, {in_flight} of them with discs in flight", flush=True)


def at_rest(page, how, scene):
    differs = page.shows_scene(scene, 10)
    check(differs is None, f"{how}: once all has landed the canvas is not the bundled scene: {differs}")


def repainted(page, how, scene, event_js):
    """The canvas wiped, then the event that says it may have lost its
    pixels: the whole frame is painted again."""
    page.run(WIPE + event_js)
    at_rest(page, how, scene)


def switch_tabs(page):
    """Another tab in front for a moment, as a player looks elsewhere: the
    page is hidden, then shown again."""
    driver = page.driver
    game = driver.current_window_handle
    driver.switch_to.new_window("tab")
    time.sleep(0.5)
    driver.close()
    driver.switch_to.window(game)


def paint_checks(page, url, build, scene, points):
    page.open(url)
    differs = page.shows_scene(scene, 30)
    if not check(differs is None, f"{build}: the canvas is not the bundled scene at the start: {differs}"):
        return
    isolated = page.run("return window.crossOriginIsolated")
    check(isolated == (build == "two threads"), f"{build}: the page is cross-origin isolated: have {isolated}")
    burst(page, f"{build}, in the window", points)
    check(page.title() != "Orvanel", f"{build}: no hit scored: the title is {page.title()!r}")
    at_rest(page, f"{build}, in the window", scene)

    full_screen = lambda: page.run("return document.fullscreenElement ? document.fullscreenElement.id : ''")
    page.key("Enter", alt=True)
    if check(wait_for(lambda: full_screen() == "stage", 5), f"{build}: Alt+Enter: the page is not in full screen"):
        burst(page, f"{build}, in full screen", points)
        at_rest(page, f"{build}, in full screen", scene)
        page.key("Enter", alt=True)
        wait_for(lambda: full_screen() == "", 5)

    page.driver.set_window_size(800, 640)
    burst(page, f"{build}, after a resize", points)
    at_rest(page, f"{build}, after a resize", scene)

    repainted(page, f"{build}, the 2D context restored", scene,
              "document.getElementById('canvas').dispatchEvent(new Event('contextrestored'));")
    page.run(WIPE)
    switch_tabs(page)
    at_rest(page, f"{build}, back from another tab", scene)


def main():
    zip_path, pictures_tool, pictures = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as work:
        site = os.path.join(work, "site")
        with zipfile.ZipFile(zip_path) as archive:
            archive.extractall(site)
        _, _, scene = bundled_scene(pictures_tool, pictures, work)
        points = burst_points(hit_points(pictures_tool, os.path.join(pictures, "mask.bmp")))

        for build, make_page, serve in (("two threads", chromium, isolating_server),
                                        ("one thread", lambda: chromium(arguments=[MAP_HOST_NAME]), named_server)):
            page = make_page()
            try:
                with serve(site) as url:
                    paint_checks(page, url, build, scene, points)
                for message in page.console_errors():
                    print(f"{build}: console: {message}", flush=True)
            finally:
                page.close()
    return verdict("paint_test", "in both builds the canvas is the window's frame while discs fly, in the window, "
                   "in full screen and after a resize, and is painted whole again when it may have lost its pixels")


if __name__ == "__main__":
    sys.exit(main())
