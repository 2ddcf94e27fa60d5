"""What the page's browser tests share: the hosts that serve the unpacked zip,
the test's own bookkeeping, and `Page`, one browser tab driven as a player
would drive it. Tests speak to `Page` only, so a test runs in any engine that
has a `Page`: `chromium()` (Debian's chromium through chromium-driver and
python3-selenium), `firefox()` (Debian's firefox-esr through puppeteer-core,
`npm ci` in this folder) and `webkit()` (WebKitGTK's MiniBrowser through
webkit2gtk-driver and python3-selenium, on an Xvfb of its own). A step an
engine cannot take as a player would is named, with why, in its `cannot`.

Values cross into and out of the page as JSON text, whatever the engine."""

import base64
import contextlib
import functools
import http.server
import json
import os
import select
import socket
import subprocess
import sys
import threading
import time

from orvanel_rules import SCREEN_H, SCREEN_W

failures = []


def check(ok, message):
    """Notes a failure, says it at once, and returns whether it held."""
    if not ok:
        failures.append(message)
        print("FAIL: " + message, flush=True)
    return ok


def wait_for(condition, timeout=20):
    """The condition's first true value, or its last false one at the timeout."""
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
    """The folder served as a player serves it: `python3 -m http.server`."""
    port = free_port()
    server = subprocess.Popen([sys.executable, "-m", "http.server", str(port), "--bind", "127.0.0.1"], cwd=folder,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        wait_for(lambda: socket.socket().connect_ex(("127.0.0.1", port)) == 0, 10)
        yield f"http://127.0.0.1:{port}/"
    finally:
        server.terminate()
        server.wait()


# A name for this machine that is not localhost: over plain http by it a page
# has no secure context, as a phone has that plays from a computer on its
# network. Chromium maps it with `chromium(arguments=[MAP_HOST_NAME])`,
# Firefox with `firefox(prefs=FIREFOX_MAP_HOST_NAME)`.
HOST_NAME = "orvanel.test"
MAP_HOST_NAME = f"--host-resolver-rules=MAP {HOST_NAME} 127.0.0.1"
FIREFOX_MAP_HOST_NAME = {"network.dns.localDomains": HOST_NAME}


@contextlib.contextmanager
def named_server(folder):
    """The folder served plainly, its address by HOST_NAME."""
    with plain_server(folder) as url:
        yield url.replace("127.0.0.1", HOST_NAME)


@contextlib.contextmanager
def isolating_server(folder):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(IsolatingHandler, directory=folder))
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield f"http://127.0.0.1:{server.server_address[1]}/"
    finally:
        server.shutdown()


# Reads the canvas and compares it with the expected RGB bytes (base64):
# how many pixels differ, and the first one's place, have and want.
CANVAS_DIFF = """
const want = Uint8Array.from(atob(args[0]), c => c.charCodeAt(0));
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
return args[0].filter(([x, y]) => {
    const i = 4 * (y * canvas.width + x);
    return data[i] !== 0 || data[i + 1] !== 0 || data[i + 2] !== 0;
});
"""

# Where the canvas lies in the viewport, in CSS pixels.
CANVAS_PLACE = "const r = document.getElementById('canvas').getBoundingClientRect(); " \
               "return {x: r.x, y: r.y, width: r.width, height: r.height};"


class Page:
    """One tab of one engine. Subclasses drive a real engine; every method
    acts as a player's input or reads what the player would see."""

    engine = "?"
    # What this engine cannot do as a player would, by step ("touch", "full
    # screen"), with why: a test says so and checks the nearest it can.
    cannot = {}

    def open(self, url):
        raise NotImplementedError

    def script(self, body_json):
        """Runs `body_json`, the text of a function body that returns JSON
        text, and gives back that text."""
        raise NotImplementedError

    def title(self):
        raise NotImplementedError

    def mouse_click(self, x, y):
        """A press and release with no hold at the viewport's CSS pixel."""
        raise NotImplementedError

    def touch_tap(self, x, y):
        """A touch at the viewport's CSS pixel, lifted at once."""
        raise NotImplementedError

    def key(self, name, alt=False):
        """A key press and release: 'Escape', 'Enter', or a character."""
        raise NotImplementedError

    def click_element(self, element_id):
        raise NotImplementedError

    def choose_files(self, element_id, paths):
        """The files chosen in the file input, as a player picks them."""
        raise NotImplementedError

    def screenshot(self, path):
        raise NotImplementedError

    def console_errors(self):
        """The page's console errors seen so far, where the engine tells them."""
        return []

    def close(self):
        raise NotImplementedError

    # What every engine gets from the above.

    def run(self, body, *args):
        """Runs a function body that sees `args` and returns a value; both
        cross as JSON."""
        wrapped = ("const args = JSON.parse(" + json.dumps(json.dumps(list(args))) + ");\n"
                   "return JSON.stringify((() => {" + body + "\n})());")
        text = self.script(wrapped)
        return json.loads(text) if text is not None else None

    def text(self, element_id):
        return self.run("const e = document.getElementById(args[0]); return e ? e.textContent : null;", element_id)

    def canvas_place(self):
        return self.run(CANVAS_PLACE)

    def canvas_point(self, x, y):
        """The viewport's CSS pixel in the middle of the screen's pixel (x, y),
        wherever and however large the canvas is shown."""
        place = self.canvas_place()
        return (place["x"] + (x + 0.5) * place["width"] / SCREEN_W,
                place["y"] + (y + 0.5) * place["height"] / SCREEN_H)

    def click(self, x, y):
        """A no-hold click on the screen's pixel (x, y)."""
        self.mouse_click(*self.canvas_point(x, y))

    def tap(self, x, y):
        """A tap on the screen's pixel (x, y)."""
        self.touch_tap(*self.canvas_point(x, y))

    def canvas_diff(self, scene):
        return self.run(CANVAS_DIFF, scene)

    def shows_scene(self, scene, timeout=20):
        """Waits until the canvas is the scene; what differs when it never is."""
        last = None

        def same():
            nonlocal last
            last = self.canvas_diff(scene)
            return last[2] == 0

        if wait_for(same, timeout):
            return None
        width, height, count, first = last
        return f"{width}x{height} canvas, {count} pixels differ; first at {first[:2]}: have {first[2]}, want {first[3]}"


class SeleniumPage(Page):
    """A tab driven through WebDriver with python3-selenium."""

    def __init__(self, driver):
        self.driver = driver

    def open(self, url):
        self.driver.get(url)

    def script(self, body_json):
        return self.driver.execute_script(body_json)

    def title(self):
        return self.driver.title

    def mouse_click(self, x, y):
        from selenium.webdriver.common.actions.action_builder import ActionBuilder
        actions = ActionBuilder(self.driver, duration=0)
        actions.pointer_action.move_to_location(int(x), int(y))
        actions.pointer_action.pointer_down()
        actions.pointer_action.pointer_up()
        actions.perform()

    def key(self, name, alt=False):
        from selenium.webdriver.common.action_chains import ActionChains
        from selenium.webdriver.common.keys import Keys
        key = {"Escape": Keys.ESCAPE, "Enter": Keys.ENTER}.get(name, name)
        chain = ActionChains(self.driver)
        if alt:
            chain.key_down(Keys.ALT).send_keys(key).key_up(Keys.ALT)
        else:
            chain.send_keys(key)
        chain.perform()

    def click_element(self, element_id):
        self.driver.find_element("id", element_id).click()

    def choose_files(self, element_id, paths):
        self.driver.find_element("id", element_id).send_keys("\n".join(paths))

    def screenshot(self, path):
        self.driver.save_screenshot(path)

    def close(self):
        self.driver.quit()


class ChromiumPage(SeleniumPage):
    engine = "chromium"

    def touch_tap(self, x, y):
        point = {"x": x, "y": y}
        self.cdp("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [point]})
        self.cdp("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def cdp(self, command, parameters):
        """A DevTools command: Chromium's own, for what only it can do
        (device emulation, throttling)."""
        return self.driver.execute_cdp_cmd(command, parameters)

    def console_errors(self):
        return [entry["message"] for entry in self.driver.get_log("browser")
                if entry["level"] == "SEVERE" and "favicon" not in entry["message"]]


def chromium(width=1000, height=800, arguments=()):
    """Headless Chromium with touch events on, at one device pixel per CSS
    pixel unless the test emulates a device."""
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ("--headless=new", "--no-sandbox", f"--window-size={width},{height}",
                     "--force-device-scale-factor=1", "--disable-gpu", "--disable-dev-shm-usage", *arguments):
        options.add_argument(argument)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    page = ChromiumPage(webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options))
    page.cdp("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 1})
    return page


class FirefoxPage(Page):
    """A tab of headless Firefox, driven through firefox_bridge.mjs (Node,
    puppeteer-core over WebDriver BiDi), one JSON line each way a command."""

    engine = "firefox"
    cannot = {"full screen": "headless Firefox refuses the pages it drives full screen (\"Fullscreen request denied\")"}

    def __init__(self, bridge):
        self.bridge = bridge

    def command(self, name, *args, timeout=60):
        try:
            self.bridge.stdin.write(json.dumps({"command": name, "args": list(args)}) + "\n")
            self.bridge.stdin.flush()
        except BrokenPipeError:
            raise RuntimeError(f"Firefox's bridge has ended (its status: {self.bridge.wait()}): see its lines above")
        ready, _, _ = select.select([self.bridge.stdout], [], [], timeout)
        if not ready:
            raise RuntimeError(f"Firefox's bridge gave no answer to {name} within {timeout} s")
        line = self.bridge.stdout.readline()
        if not line:
            raise RuntimeError(f"Firefox's bridge ended (its status: {self.bridge.wait()}) before answering {name}: "
                               f"see its lines above")
        answer = json.loads(line)
        if "error" in answer:
            raise RuntimeError("Firefox: " + answer["error"])
        return answer["value"]

    def open(self, url):
        self.command("open", url)

    def script(self, body_json):
        return self.command("script", body_json)

    def title(self):
        return self.command("title")

    def mouse_click(self, x, y):
        self.command("mouseClick", x, y)

    def touch_tap(self, x, y):
        self.command("touchTap", x, y)

    def key(self, name, alt=False):
        self.command("key", name, alt)

    def click_element(self, element_id):
        self.command("clickElement", element_id)

    def choose_files(self, element_id, paths):
        self.command("chooseFiles", element_id, list(paths))

    def screenshot(self, path):
        self.command("screenshot", path)

    def console_errors(self):
        return self.command("consoleErrors")

    def close(self):
        try:
            self.bridge.stdin.close()
        except BrokenPipeError:
            pass
        try:
            self.bridge.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.bridge.kill()
            self.bridge.wait()


def firefox(width=1000, height=800, prefs=None):
    """Debian's firefox-esr, headless, at one device pixel per CSS pixel, with
    `prefs` beside its own. Its driver, puppeteer-core, is installed by
    `npm ci` in tests/web (tools/test.sh does)."""
    here = os.path.dirname(os.path.abspath(__file__))
    if not os.path.isdir(os.path.join(here, "node_modules", "puppeteer-core")):
        raise RuntimeError(f"puppeteer-core is not installed: run `npm ci` in {here}")
    bridge = subprocess.Popen(["node", os.path.join(here, "firefox_bridge.mjs"), "/usr/bin/firefox-esr", str(width),
                               str(height), json.dumps(prefs or {})], cwd=here, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    return FirefoxPage(bridge)


class WebKitPage(SeleniumPage):
    """A tab of WebKitGTK's MiniBrowser on a private Xvfb, which it needs
    even under automation."""

    engine = "webkit"
    cannot = {"touch": "WebKitGTK's driver sends a touch action as a mouse's press and release, no touch events"}

    def __init__(self, driver, service, session):
        super().__init__(driver)
        self.service = service
        self.session = session

    def touch_tap(self, x, y):
        from selenium.webdriver.common.actions import interaction
        from selenium.webdriver.common.actions.action_builder import ActionBuilder
        from selenium.webdriver.common.actions.pointer_input import PointerInput
        actions = ActionBuilder(self.driver, mouse=PointerInput(interaction.POINTER_TOUCH, "finger"), duration=0)
        actions.pointer_action.move_to_location(int(x), int(y))
        actions.pointer_action.pointer_down()
        actions.pointer_action.pointer_up()
        actions.perform()

    def close(self):
        try:
            super().close()
        finally:
            self.service.stop()
            self.session.__exit__(None, None, None)


def webkit(width=1000, height=800):
    """Debian's WebKitGTK MiniBrowser through webkit2gtk-driver and
    python3-selenium, on an Xvfb of its own. The driver is started here, with
    that display, since Selenium's WebKitGTK class takes no environment."""
    from selenium import webdriver
    from selenium.webdriver.remote.file_detector import UselessFileDetector
    from selenium.webdriver.webkitgtk.service import Service
    from xsession import XSession
    session = XSession(screen=f"{width + 200}x{height + 200}x24").__enter__()
    service = None
    try:
        service = Service("/usr/bin/WebKitWebDriver", env=dict(session.env, GDK_BACKEND="x11"))
        service.start()
        options = webdriver.WebKitGTKOptions()
        options.binary_location = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
        options.add_argument("--automation")
        driver = webdriver.Remote(command_executor=service.service_url, options=options)
        # The driver runs on this machine: files to choose are named, never
        # sent (it has no command to receive them).
        driver.file_detector = UselessFileDetector()
        driver.set_window_rect(0, 0, width, height)
        return WebKitPage(driver, service, session)
    except BaseException:
        if service:
            service.stop()
        session.__exit__(None, None, None)
        raise


def bundled_scene(pictures_tool, pictures, work):
    """The bundled background as the game reads it: its width, height and
    RGB bytes in base64, as `Page.shows_scene` takes them."""
    from pictures import read_pam
    pam = os.path.join(work, "background.pam")
    subprocess.run([pictures_tool, "--dump", os.path.join(pictures, "background.bmp"), pam],
                   stdout=subprocess.DEVNULL, check=True)
    width, height, rgba = read_pam(pam)
    return width, height, base64.b64encode(bytes(b for i in range(0, len(rgba), 4) for b in rgba[i:i + 3])).decode()


def verdict(test, passed):
    """The test's last line and exit status: how many checks failed, or what
    passed."""
    if failures:
        print(f"{test}: {len(failures)} failed", flush=True)
        return 1
    print(f"{test}: {passed}", flush=True)
    return 0
