"""Making a scene in the game's page, in headless Chromium over `Page`, from
the unpacked zip served by a plain `python3 -m http.server`:

- a photo-like PNG and no mask, fitted by crop; a fill click on its figure
  makes that zone's target in the live check; Play scores a no-hold click
  on it ("Orvanel - 1"); Download gives a zip whose folder the Linux
  orvanel-pictures reads as the page did (the same zones, targets, points
  and labels, the same background pixels), and on which orvanel-replay
  scores with a throw at the page's point to click;
- a background of another size: the check's "Fit it here" opens the maker;
- a BMP cut short shows in the maker as the game reads it;
- a JPEG background with a PNG mask that has transparency: its transparent
  black does not score, its opaque black does;
- the downloaded zip given while the game runs plays at once, and "Check my
  scene" names it;
- a file of several GB gets its line, and the game keeps running;
- a PNG given as the background and near-black targets: the check's
  "Fix it here" and "Make them black" mend the scene the game plays;
- on a phone's screen, a tap with the fill and a finger's stroke with the
  brush make targets;
- no text the page shows holds a shell command or a path inside the page.

maker_test.py ZIP ORVANEL_PICTURES ORVANEL_REPLAY"""

import base64
import os
import struct
import subprocess
import sys
import tempfile
import time
import zipfile
import zlib

from bmp import scene24
from orvanel_rules import SCREEN_H, SCREEN_W, ZONES
from page_support import check, chromium, plain_server, verdict, wait_for
from pictures import hit_points, read_pam

# The photo's figure: a dark red disc on a noisy sky, centred at this
# point of the 1000 x 700 picture; the crop fit scales it by 0.72.
PHOTO_W, PHOTO_H = 1000, 700
FIGURE = (600, 350, 90)
SHOWN_FIGURE = (round(FIGURE[0] * 0.72), round(FIGURE[1] * 0.72 - (PHOTO_H * 0.72 - SCREEN_H) / 2))

# The maker's background, as base64 of its red, green and blue bytes.
BACKGROUND_RGB = ("const d = made.background.data; let s = ''; "
                  "for (let i = 0; i < d.length; i += 4) s += String.fromCharCode(d[i], d[i + 1], d[i + 2]); "
                  "return btoa(s);")

# Words no text of the page may hold: shell commands and the page's own folders.
NEVER_SHOWN = ("convert ", "magick ", "/scene/", "/bundled/")


def png(width, height, pixel, alpha=False):
    """A PNG picture: 8-bit RGB, or RGBA with alpha."""
    channels = 4 if alpha else 3
    raw = b"".join(b"\0" + bytes(c for x in range(width) for c in pixel(x, y)[:channels]) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


def photo_pixel(x, y):
    cx, cy, r = FIGURE
    if (x - cx) ** 2 + (y - cy) ** 2 < r * r:
        return (150 + (x * 7 + y * 3) % 9, 30 + (x + y) % 7, 40)
    return (80 + y * 100 // PHOTO_H + (x * 13 + y * 7) % 11, 140 + (x * 5 + y * 11) % 13, 200 - y * 60 // PHOTO_H)


def zone_of(x):
    return next(i for i, (low, high) in enumerate(ZONES) if low <= x < high)


def report_of(page, element_id):
    return page.run("return document.getElementById(args[0]).innerText", element_id)


def analysis_lines(text):
    """The lines of a check about zones, their targets and the labels."""
    return [line.strip() for line in text.splitlines() if line.strip().startswith(("zone ", "within ", "label "))]


def shows_nothing_it_should_not(page, how):
    text = page.run("return document.body.innerText")
    for word in NEVER_SHOWN:
        check(word not in text, f"{how}: the page shows {word!r}: {text[text.find(word) - 80:][:200]!r}")


def element_point(page, element_id, x, y):
    """The viewport's CSS pixel on the screen pixel (x, y) of a 720 x 480
    canvas: input lands in the visual viewport, which on a phone can stand
    away from the layout's."""
    place = page.run("const e = document.getElementById(args[0]); e.scrollIntoView({block: 'nearest'}); "
                     "const r = e.getBoundingClientRect(), v = window.visualViewport; "
                     "return [r.x, r.y, r.width, r.height, v.offsetLeft, v.offsetTop, v.scale];", element_id)
    left, top, width, height, shown_left, shown_top, scale = place
    return ((left + (x + 0.5) * width / SCREEN_W - shown_left) * scale,
            (top + (y + 0.5) * height / SCREEN_H - shown_top) * scale)


def live_check(page, act):
    """Does what `act` does on the maker and waits for the check after it."""
    before = page.run("return document.getElementById('makerReport').dataset.checked || ''")
    act()
    check(wait_for(lambda: page.run("return document.getElementById('makerReport').dataset.checked || ''") != before,
                   5), "the maker's live check did not follow the change")
    return page.run("return made.check")


def scene_in_game(page, want_pixel, how):
    pixel = lambda: page.run("return Array.from(document.getElementById('canvas').getContext('2d')"
                             ".getImageData(args[0], args[1], 1, 1).data).slice(0, 3)", *want_pixel[0])
    shown = wait_for(lambda: pixel() == want_pixel[1] and page.title() == "Orvanel", 10)
    return check(shown, f"{how}: the game shows {pixel()} at {want_pixel[0]}, want {want_pixel[1]} "
                        f"(title {page.title()!r})")


def make_from_photo(page, work, pictures_tool, replay_tool):
    photo = os.path.join(work, "photo.png")
    with open(photo, "wb") as out:
        out.write(png(PHOTO_W, PHOTO_H, photo_pixel))
    started = time.monotonic()
    page.click_element("makeScene")
    check(page.run("return document.getElementById('maker').hidden") is False, "Make a scene: the maker is not shown")
    first = live_check(page, lambda: page.choose_files("makerPicture", [photo]))
    check(first is not None and all(zone["hits"] == 0 for zone in first["zones"]),
          f"a new scene with no mask: have targets {first and [z['hits'] for z in first['zones']]}, want none")
    # The crop fit: the picture fills the screen, its figure where the scale puts it.
    shown = page.run("const d = made.background.data, i = 4 * (args[1] * 720 + args[0]); "
                     "return [d[i], d[i + 1], d[i + 2]];", *SHOWN_FIGURE)
    check(shown[0] > 140 and shown[2] < 60, f"crop fit: the figure's middle {SHOWN_FIGURE} shows {shown}, want dark red")

    # Dragging with "Move picture" places the crop: the picture overflows the
    # screen's height, so a drag down shows its top, and no further.
    page.click_element("makerMove")
    start = element_point(page, "makerInk", 300, 200)
    end = element_point(page, "makerInk", 300, 400)
    for kind, (x, y) in (("mousePressed", start), ("mouseMoved", end), ("mouseReleased", end)):
        page.cdp("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left", "clickCount": 1})
    overflow = (PHOTO_H * 0.72 - SCREEN_H) / 2
    placed = wait_for(lambda: page.run("return made.fit.shiftY"), 5)
    check(placed == overflow, f"a drag of 200 pixels down with Move picture: have shift {placed}, want the "
                              f"overflow {overflow}")
    shown = page.run("const d = made.background.data, i = 4 * (args[1] * 720 + args[0]); "
                     "return [d[i], d[i + 1], d[i + 2]];", SHOWN_FIGURE[0], SHOWN_FIGURE[1] + 12)
    check(shown[0] > 140 and shown[2] < 60, f"after the drag the figure's middle {SHOWN_FIGURE} + 12 rows down shows "
                                            f"{shown}, want dark red")
    page.click_element("makerFill")
    checked = live_check(page, lambda: page.mouse_click(*element_point(page, "makerInk", *SHOWN_FIGURE)))
    zone = zone_of(SHOWN_FIGURE[0])
    target = checked["zones"][zone]
    check(target["hits"] > 10000, f"a fill click on the figure: zone {zone + 1} has {target['hits']} hit pixels, "
                                  "want the figure's (over 10000)")
    click = tuple(target["click"])
    page.run("window.checkTook = null; const t = performance.now(); "
             "liveCheck().then(() => { window.checkTook = performance.now() - t; });")
    took = wait_for(lambda: page.run("return window.checkTook"), 5)
    print(f"the maker: the live check, overlay and report after a change in {took:.0f} ms", flush=True)
    report = report_of(page, "makerReport")
    want = f"click at ({click[0]}, {click[1]})"
    check(want in report, f"the live check says {report!r}, want {want!r} in it")
    shows_nothing_it_should_not(page, "the maker")

    # Undo takes the fill back, redo brings it again.
    undone = live_check(page, lambda: page.click_element("makerUndo"))
    check(undone["zones"][zone]["hits"] == 0, f"Undo: zone {zone + 1} has {undone['zones'][zone]['hits']} hits, want 0")
    redone = live_check(page, lambda: page.click_element("makerRedo"))
    check(redone["zones"][zone]["hits"] == target["hits"],
          f"Redo: have {redone['zones'][zone]['hits']} hits, want {target['hits']}")

    # A touch with the brush paints a target where the finger lands.
    page.click_element("makerBrushTool")
    touched = live_check(page, lambda: page.touch_tap(*element_point(page, "makerInk", 100, 420)))
    check(touched["zones"][0]["hits"] > 0 and touched["zones"][zone]["hits"] == target["hits"],
          f"a touch with the brush at (100, 420): have hits per zone {[z['hits'] for z in touched['zones']]}, "
          f"want some in zone 1 and zone {zone + 1}'s kept")
    page.click_element("makerErase")
    page.run("document.getElementById('makerBrush').value = '20'")
    erased = live_check(page, lambda: page.mouse_click(*element_point(page, "makerInk", 100, 420)))
    check(erased["zones"][0]["hits"] == 0, f"the eraser where the brush painted: zone 1 has "
                                           f"{erased['zones'][0]['hits']} hit pixels, want 0")
    checked = live_check(page, lambda: page.click_element("makerUndo"))
    check(checked["zones"][0]["hits"] == touched["zones"][0]["hits"],
          f"Undo of the eraser: have {checked['zones'][0]['hits']} hits in zone 1, want {touched['zones'][0]['hits']}")
    report = report_of(page, "makerReport")

    background = page.run(BACKGROUND_RGB)
    page.click_element("makerPlay")
    centre = [click, list(base64.b64decode(background)[3 * (click[1] * SCREEN_W + click[0]):][:3])]
    if scene_in_game(page, centre, "Play"):
        page.click(*click)
        titled = wait_for(lambda: page.title() == "Orvanel - 1", 10)
        check(titled, f"Play, a click at the point to click {click}: have title {page.title()!r}, want 'Orvanel - 1'")

    page.click_element("editScene")
    kept = page.run("return [made.fit.mode, made.undone.length, made.check.zones[args[0]].hits]", zone)
    check(kept == ["crop", 2, target["hits"]], f"Edit: have fit, undo steps and hits {kept}, "
                                               f"want ['crop', 2, {target['hits']}]")
    # The scene's name typed as a player types it: the keys are the maker's, not the game's.
    page.run("const e = document.getElementById('makerName'); e.focus(); e.select();")
    for key in "sunset disc":
        page.key(key)
    typed = page.run("return document.getElementById('makerName').value")
    check(typed == "sunset disc", f"the scene's name typed: have {typed!r}, want 'sunset disc'")
    page.click_element("makerDownload")
    download = os.path.join(work, "downloads", "sunset disc.zip")
    check(wait_for(lambda: os.path.exists(download), 10), f"Download scene: no {download}")
    print(f"the maker: from Make a scene to the downloaded zip in {time.monotonic() - started:.1f} s "
          "(the test's own steps)", flush=True)
    with zipfile.ZipFile(download) as archive:
        names = sorted(name for name in archive.namelist() if not name.endswith("/"))
        check(names == ["sunset disc/background.bmp", "sunset disc/mask.bmp"], f"the zip holds {names}")
        archive.extractall(os.path.join(work, "unzipped"))
    folder = os.path.join(work, "unzipped", "sunset disc")

    # The desktop's checker reads the folder as the page did.
    desktop = subprocess.run([pictures_tool, folder], capture_output=True, text=True).stdout
    check(analysis_lines(desktop) == analysis_lines(report),
          f"orvanel-pictures on the download: have {analysis_lines(desktop)}, want the page's "
          f"{analysis_lines(report)}")
    check("24-bit" in desktop.splitlines()[0] and "1-bit" in desktop.splitlines()[1],
          f"orvanel-pictures on the download: have {desktop.splitlines()[:2]}, want a 24-bit scene and a 1-bit mask")
    pam = os.path.join(work, "background.pam")
    subprocess.run([pictures_tool, "--dump", os.path.join(folder, "background.bmp"), pam], stdout=subprocess.DEVNULL,
                   check=True)
    _, _, rgba = read_pam(pam)
    rgb = bytes(b for i in range(0, len(rgba), 4) for b in rgba[i:i + 3])
    check(rgb == base64.b64decode(background), "the downloaded background.bmp is not the page's background")
    hits = len(hit_points(pictures_tool, os.path.join(folder, "mask.bmp")))
    want = sum(zone["hits"] for zone in checked["zones"])
    check(hits == want, f"the downloaded mask.bmp: have {hits} hit pixels, want the page's {want}")

    # The desktop game, replayed, scores at the page's point to click.
    script = os.path.join(work, "throw.txt")
    with open(script, "w") as out:
        out.write(f"2* {click[0]} {click[1]} 0\n{click[0]} {click[1]} 1\n25* {click[0]} {click[1]} 0\n")
    frames = subprocess.run([replay_tool, script], cwd=folder, capture_output=True, text=True).stdout.splitlines()
    last = frames[-1].split("\t")[1] if frames else None
    check(last == "Orvanel - 1", f"orvanel-replay of a throw at {click} on the download: have title {last!r}, "
                                 "want 'Orvanel - 1'")
    return download, centre


def give_while_running(page, download, centre, work):
    playing = page.run("return playing")
    check(playing, "before giving the zip: the game is not running")
    page.choose_files("sceneFiles", [download])
    scene_in_game(page, centre, "the zip given while the game runs")
    page.click_element("checkScene")
    report = lambda: report_of(page, "report")
    wait_for(lambda: "check " in report(), 10)
    check(report().startswith('Checked: "sunset disc"'), f"Check my scene: have {report()[:80]!r}, "
                                                         "want it to name 'sunset disc'")
    shows_nothing_it_should_not(page, "Check my scene")

    huge = os.path.join(work, "huge", "background.bmp")
    os.makedirs(os.path.dirname(huge))
    with open(huge, "wb") as out:
        out.truncate(3 * 1024 ** 3)
    page.choose_files("sceneFiles", [huge])
    said = wait_for(lambda: "background.bmp is 3.2 GB" in page.text("lines"), 5)
    check(said, f"a 3 GB background.bmp: the page says {page.text('lines')!r}, want its size and what to do")
    time.sleep(0.5)
    check(page.run("return playing") and page.title() == "Orvanel", "after the 3 GB file the game is not running")


def press(page, section, label):
    """Presses the button of that label in the section; whether there was one."""
    return page.run("const b = Array.from(document.querySelectorAll('#' + args[0] + ' button'))"
                    ".find(b => b.textContent === args[1]); if (b) b.click(); return !!b;", section, label)


def wrong_size_to_fitting(page, work):
    """A background of a quarter of the screen: the check's "Fit it here"
    opens the maker on it."""
    folder = os.path.join(work, "small")
    os.makedirs(folder)
    with open(os.path.join(folder, "background.bmp"), "wb") as out:
        out.write(scene24(SCREEN_W // 2, SCREEN_H // 2, lambda x, y: (90, 160, 90)))
    page.choose_files("sceneFiles", [os.path.join(folder, "background.bmp")])
    scene_in_game(page, [(10, 10), [90, 160, 90]], "a 360 x 240 background")
    page.click_element("checkScene")
    report = lambda: report_of(page, "report")
    check(wait_for(lambda: "not 720 x 480" in report(), 10),
          f"a 360 x 240 background: the check says {report()!r}, want that it is not 720 x 480")
    check(press(page, "report", "Fit it here"), f"a 360 x 240 background: no 'Fit it here' in {report()!r}")
    opened = wait_for(lambda: page.run("return !document.getElementById('maker').hidden && made.source && "
                                       "[made.source.width, made.source.height]"), 10)
    check(opened == [SCREEN_W // 2, SCREEN_H // 2], f"Fit it here: the maker has picture {opened}, want 360 x 240")


def advice_as_actions(page, work):
    """A PNG given as the background and a mask with near-black targets:
    the check offers actions, never commands, and each mends the scene the
    game plays."""
    folder = os.path.join(work, "to mend")
    os.makedirs(folder)
    with open(os.path.join(folder, "background.png"), "wb") as out:
        out.write(png(SCREEN_W, SCREEN_H, lambda x, y: (200, 220, 240)))
    near_black = lambda x, y: 300 <= y < 340 and any(low + 10 <= x < low + 40 for low, _ in ZONES)
    with open(os.path.join(folder, "mask.bmp"), "wb") as out:
        out.write(scene24(SCREEN_W, SCREEN_H, lambda x, y: (8, 8, 8) if near_black(x, y) else (255, 255, 255)))
    page.choose_files("sceneFiles", [os.path.join(folder, "background.png"), os.path.join(folder, "mask.bmp")])
    check(wait_for(lambda: "background.bmp: not a picture the game reads" in page.text("lines"), 10),
          f"a PNG background: the page says {page.text('lines')!r}, want its line")
    report = lambda: report_of(page, "report")
    page.click_element("checkScene")
    wait_for(lambda: "check failed" in report(), 10)
    check(press(page, "report", "Fix it here"), f"a PNG background: no 'Fix it here' in {report()!r}")
    check(wait_for(lambda: "background.bmp: loaded" in report(), 10),
          f"Fix it here: the check says {report()!r}, want background.bmp loaded")
    shows_nothing_it_should_not(page, "the check's advice")
    check(wait_for(lambda: press(page, "report", "Make them black"), 5),
          f"near-black targets: no 'Make them black' in {report()!r}")
    check(wait_for(lambda: "check passed" in report(), 10),
          f"Make them black: the check says {report()!r}, want it passed")
    if check(wait_for(lambda: page.title() == "Orvanel" and page.run("return playing"), 10),
             "after the fixes the game is not running"):
        time.sleep(0.5)
        page.click(ZONES[0][0] + 25, 320)
        check(wait_for(lambda: page.title() == "Orvanel - 1", 10),
              f"a click on a target made black: have title {page.title()!r}, want 'Orvanel - 1'")


def bmp_through_the_games_reader(page, work, pictures_tool):
    """A BMP cut short, given to the maker: it shows what the game reads of
    it (the rows the file holds, magenta where it ends), pixel for pixel."""
    whole = scene24(SCREEN_W, SCREEN_H, lambda x, y: ((x * 3) % 256, (y * 5) % 256, (x + y) % 256))
    cut = os.path.join(work, "cut short.bmp")
    with open(cut, "wb") as out:
        out.write(whole[:len(whole) // 2])
    pam = os.path.join(work, "cut.pam")
    subprocess.run([pictures_tool, "--dump", cut, pam], stdout=subprocess.DEVNULL)
    _, _, rgba = read_pam(pam)
    want = bytes(b for i in range(0, len(rgba), 4) for b in rgba[i:i + 3])
    page.click_element("makeScene")
    page.click_element("makerCrop")
    live_check(page, lambda: page.choose_files("makerPicture", [cut]))
    have = base64.b64decode(page.run(BACKGROUND_RGB))
    differ = sum(1 for i in range(0, len(want), 3) if have[i:i + 3] != want[i:i + 3])
    check(differ == 0, f"a BMP cut short in the maker: {differ} pixels differ from what the game reads of it")


def jpeg_with_transparent_mask(page, work):
    """A JPEG background (made by the browser) and a PNG mask whose left
    half is opaque black and right half transparent black."""
    jpeg = base64.b64decode(page.run(
        "const c = document.createElement('canvas'); c.width = 720; c.height = 480; const g = c.getContext('2d'); "
        "g.fillStyle = '#8ac'; g.fillRect(0, 0, 720, 480); g.fillStyle = '#fff'; g.fillRect(50, 300, 620, 100); "
        "return c.toDataURL('image/jpeg', 0.9).split(',')[1];"))
    background = os.path.join(work, "sky.jpg")
    with open(background, "wb") as out:
        out.write(jpeg)
    mask = os.path.join(work, "mask.png")
    with open(mask, "wb") as out:
        out.write(png(SCREEN_W, SCREEN_H, lambda x, y: (0, 0, 0, 255 if x < 360 else 0) if 300 <= y < 400
                      else (255, 255, 255, 255), alpha=True))
    page.click_element("makeScene")
    page.click_element("makerStretch")
    live_check(page, lambda: page.choose_files("makerPicture", [background]))
    checked = live_check(page, lambda: page.choose_files("makerMaskPicture", [mask]))
    hits = [zone["hits"] for zone in checked["zones"]]
    want = [(min(high, 360) - low) * 100 if low < 360 else 0 for low, high in ZONES]
    check(hits == want, f"a PNG mask with transparency: have hits per zone {hits}, want {want}")
    page.click_element("makerPlay")
    wait_for(lambda: page.title() == "Orvanel" and page.run("return playing"), 10)
    time.sleep(0.5)
    page.click(500, 350)
    time.sleep(1.5)
    check(page.title() == "Orvanel", f"a click on transparent black: have title {page.title()!r}, want 'Orvanel'")
    page.click(200, 350)
    check(wait_for(lambda: page.title() == "Orvanel - 1", 10),
          f"a click on opaque black: have title {page.title()!r}, want 'Orvanel - 1'")


def on_a_phone(url, photo):
    """On a phone's screen (390 CSS pixels wide, three device pixels to
    one), by touch: a tap with the fill on the figure, and a finger's stroke
    with the brush."""
    page = chromium()
    try:
        page.cdp("Emulation.setDeviceMetricsOverride", {"width": 390, "height": 844, "deviceScaleFactor": 3,
                                                        "mobile": True})
        page.open(url)
        if not check(wait_for(lambda: page.run("return typeof playing !== 'undefined' && playing"), 30),
                     "on a phone: the game did not start"):
            return
        press_control = lambda element_id: page.run("document.getElementById(args[0]).click()", element_id)
        press_control("makeScene")
        live_check(page, lambda: page.choose_files("makerPicture", [photo]))
        press_control("makerFill")
        zone = zone_of(SHOWN_FIGURE[0])
        tapped = live_check(page, lambda: page.touch_tap(*element_point(page, "makerInk", *SHOWN_FIGURE)))
        check(tapped["zones"][zone]["hits"] > 10000, f"on a phone, a tap with the fill on the figure: zone {zone + 1} "
                                                     f"has {tapped['zones'][zone]['hits']} hit pixels, want over 10000")
        press_control("makerBrushTool")
        start = element_point(page, "makerInk", 40, 400)
        end = element_point(page, "makerInk", 220, 400)

        def stroke():
            page.cdp("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": start[0], "y": start[1]}]})
            for step in range(1, 11):
                x = start[0] + (end[0] - start[0]) * step / 10
                page.cdp("Input.dispatchTouchEvent", {"type": "touchMove", "touchPoints": [{"x": x, "y": start[1]}]})
            page.cdp("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

        stroked = live_check(page, stroke)
        hits = stroked["zones"][0]["hits"]
        check(hits > 180 * 12, f"on a phone, a finger's stroke with the brush across zone 1: {hits} hit pixels, "
                               "want a band over 180 x 12")
    finally:
        page.close()


def main():
    zip_path, pictures_tool, replay_tool = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as work:
        site = os.path.join(work, "site")
        with zipfile.ZipFile(zip_path) as archive:
            archive.extractall(site)
        page = chromium()
        try:
            page.cdp("Browser.setDownloadBehavior", {"behavior": "allow",
                                                      "downloadPath": os.path.join(work, "downloads")})
            with plain_server(site) as url:
                page.open(url)
                if check(wait_for(lambda: page.run("return typeof playing !== 'undefined' && playing"), 30),
                         "the game did not start"):
                    download, centre = make_from_photo(page, work, pictures_tool, replay_tool)
                    give_while_running(page, download, centre, work)
                    advice_as_actions(page, work)
                    wrong_size_to_fitting(page, work)
                    bmp_through_the_games_reader(page, work, pictures_tool)
                    jpeg_with_transparent_mask(page, work)
                    shows_nothing_it_should_not(page, "at the end")
                on_a_phone(url, os.path.join(work, "photo.png"))
            for message in page.console_errors():
                print(f"console: {message}", flush=True)
        finally:
            page.close()
    return verdict("maker_test", "a scene made, played, checked and downloaded in the page")


if __name__ == "__main__":
    sys.exit(main())
