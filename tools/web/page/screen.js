// The game's screen on the device's: the canvas as large as the page's room
// allows, crisp where it can be, with the page's text beside or below it;
// taps that throw and move nothing; full screen, letterboxed and turned to
// landscape where the browser lets a page lock it, with Escape only leaving
// it; the screen kept awake while a game runs; the page's files kept for
// playing offline. Loaded before page.js, whose canvas, stage, gameTitle,
// screenWidth and screenHeight it sizes, and which calls wireScreen.
'use strict';

// Left beside the scene, this much room takes the page's text and controls
// there rather than below.
const sideRoom = 220;

// Device pixels per game pixel: a whole number where that reaches three
// quarters of the largest fit, so every game pixel is the same square;
// otherwise the largest fit itself, since a smaller whole number would waste
// the room (a phone held upright, a laptop's high-density screen).
function sceneScale(roomWidth, roomHeight, ratio) {
    const fit = Math.max(0, Math.min(roomWidth / screenWidth, roomHeight / screenHeight) * ratio);
    const whole = Math.floor(fit + 1e-6);
    return whole >= 1 && whole >= 0.75 * fit ? whole : fit;
}

// The canvas fitted to the room the page gives it: the viewport (a game
// host's frame, the window, or the whole screen in full screen) under the
// title line. The viewport's own size, not the zoomed one, so a pinch outside
// the scene leaves it as it is.
function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const view = document.documentElement;
    const roomWidth = view.clientWidth;
    const scale = sceneScale(roomWidth, view.clientHeight - gameTitle.offsetHeight, ratio);
    const width = Math.floor(screenWidth * scale + 1e-6) / ratio;
    canvas.style.width = width + 'px';
    canvas.style.height = Math.floor(screenHeight * scale + 1e-6) / ratio + 'px';
    // Nearest-neighbour wherever a game pixel covers a device pixel or more:
    // at a fractional scale its edges stay sharp, their widths differing by
    // one device pixel; smoothed below that, where nearest-neighbour would
    // drop whole rows and columns (a one-pixel stroke of the label's font).
    canvas.classList.toggle('sharp', scale >= 1);
    document.body.classList.toggle('beside', !fullScreenElement() && roomWidth - width >= sideRoom);
}

function fullScreenElement() {
    return document.fullscreenElement || document.webkitFullscreenElement || null;
}

// An iPhone's Safari has no element full screen, nor has a frame that was not
// allowed it.
function fullScreenOffered() {
    return Boolean(document.fullscreenEnabled || document.webkitFullscreenEnabled) &&
        Boolean(stage.requestFullscreen || stage.webkitRequestFullscreen);
}

function leaveFullScreen() {
    const exit = document.exitFullscreen || document.webkitExitFullscreen;
    if (exit && fullScreenElement())
        Promise.resolve(exit.call(document)).catch(() => {});
}

// The stage (title and canvas) fills the screen, letterboxed; a phone turns to
// landscape where the browser allows a page to lock it (desktops refuse).
function toggleFullScreen() {
    if (fullScreenElement()) {
        leaveFullScreen();
        return;
    }
    if (!fullScreenOffered())
        return;
    const request = stage.requestFullscreen || stage.webkitRequestFullscreen;
    Promise.resolve(request.call(stage, {navigationUI: 'hide'}))
        .then(() => {
            if (screen.orientation && screen.orientation.lock)
                screen.orientation.lock('landscape').catch(() => {});
        })
        .catch(error => addLine('Full screen was refused: ' + error.message));
}

// Escape in the page's full screen is the browser's own way out of it, and a
// player pressing it means only that: the game, whose key handler is the
// window's (registered later, so after this one), never sees it, and goes on.
// The page's own Escape, which ends a game for a scene just given, passes.
window.addEventListener('keydown', event => {
    if (event.key !== 'Escape' || !event.isTrusted || !fullScreenElement())
        return;
    event.preventDefault();
    event.stopImmediatePropagation();
    leaveFullScreen();
}, true);

// The game takes a press only after a frame that saw the pointer over the
// scene, as a mouse always is before it clicks; but a tap arrives and presses
// at once. So a pointer that last came by touch never leaves the scene as far
// as the game knows, though the browser says it did when, say, full screen
// ends or the page scrolls under where the finger was.
let pointerKind = 'mouse'; // the kind of the last pointer pressed
window.addEventListener('pointerdown', event => { pointerKind = event.pointerType; }, true);
window.addEventListener('mouseleave', event => {
    if (event.target === canvas && pointerKind === 'touch')
        event.stopImmediatePropagation();
}, true);

// The screen kept from dimming while a game runs, where the browser can; the
// browser lets the lock go when the page is hidden, so it is asked again when
// the page shows.
let wakeLock = null;  // the lock held, or null
let wantAwake = false; // a game runs
function askAwake() {
    if (!wantAwake || wakeLock || !('wakeLock' in navigator) || document.visibilityState !== 'visible')
        return;
    navigator.wakeLock.request('screen').then(lock => {
        wakeLock = lock;
        lock.addEventListener('release', () => { wakeLock = null; });
        if (!wantAwake)
            lock.release().catch(() => {});
    }).catch(() => {});
}
function keepAwake() {
    wantAwake = true;
    askAwake();
    keepForOffline();
}
function letSleep() {
    wantAwake = false;
    if (wakeLock)
        wakeLock.release().catch(() => {});
}

// The page's files kept by its service worker, for playing offline, wherever
// one can run (https, or this machine): asked once a game runs, when the
// game's own files have loaded, so that keeping the rest does not slow them.
let keptForOffline = false;
function keepForOffline() {
    if (keptForOffline || !window.isSecureContext || !('serviceWorker' in navigator))
        return;
    keptForOffline = true;
    navigator.serviceWorker.register('sw.js')
        .then(() => navigator.serviceWorker.ready)
        .then(registration => registration.active.postMessage('keep'))
        .catch(() => {});
}

function wireScreen() {
    fitCanvas();
    window.addEventListener('resize', fitCanvas);
    // The viewport's width also changes when a scroll bar comes or goes.
    if (window.ResizeObserver)
        new ResizeObserver(fitCanvas).observe(document.documentElement);
    for (const change of ['fullscreenchange', 'webkitfullscreenchange'])
        document.addEventListener(change, fitCanvas);
    document.addEventListener('visibilitychange', askAwake);
    const fullScreen = document.getElementById('fullScreen');
    fullScreen.hidden = !fullScreenOffered();
    fullScreen.addEventListener('click', toggleFullScreen);
    // Where full screen is not offered, an iPhone's Safari still plays the game
    // on the whole screen from the home screen.
    document.getElementById('homeScreen').hidden =
        fullScreenOffered() || !('standalone' in navigator) || navigator.standalone;
    // The keyboard goes to the game from the first touch or click on it; the
    // page stays where it is.
    canvas.addEventListener('pointerdown', () => canvas.focus({preventScroll: true}));
}
