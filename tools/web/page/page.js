// The game's page: loads the game, shows its canvas one to one, its title,
// full screen, its start-up lines and its end, and plays the player's own
// scene. The game comes in two builds, and the page loads one: with two
// threads (orvanel.js), which a browser gives a page only when it is
// cross-origin isolated and shares memory with its workers (on a host that
// does not send the headers for that, the page's own service worker, sw.js,
// adds them); else single-threaded (single/orvanel.js), the same game with
// the window's work between its frames. Both read the bundled pictures from
// the one orvanel.data.
'use strict';

const canvas = document.getElementById('canvas');
const stage = document.getElementById('stage');
const gameTitle = document.getElementById('gameTitle');
const problem = document.getElementById('problem');
const lines = document.getElementById('lines');
const end = document.getElementById('end');
const screenWidth = 720;
const screenHeight = 480;

function tell(text) {
    problem.textContent = text;
    problem.hidden = text === '';
}

function addLine(line) {
    lines.textContent += line + '\n';
}

// The canvas at a whole number of the screen's pixels per pixel of the
// display, so it stays crisp on a high-density screen; in full screen the
// largest such size that fits, and a smaller one only where none does.
function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    let scale = Math.max(1, Math.floor(ratio));
    if (document.fullscreenElement === stage) {
        const room = Math.min(window.innerWidth * ratio / screenWidth,
                              (window.innerHeight - gameTitle.offsetHeight) * ratio / screenHeight);
        scale = room >= 1 ? Math.floor(room) : room;
    }
    canvas.style.width = (screenWidth * scale / ratio) + 'px';
    canvas.style.height = (screenHeight * scale / ratio) + 'px';
}

function toggleFullScreen() {
    if (document.fullscreenElement) {
        document.exitFullscreen().catch(() => {});
    } else if (stage.requestFullscreen) {
        stage.requestFullscreen().catch(error => addLine('Full screen was refused: ' + error.message));
    }
}

// The screen kept from dimming while a game runs, where the browser can.
let wakeLock = null;
let playing = false;
function keepAwake() {
    if (!playing || !('wakeLock' in navigator) || document.visibilityState !== 'visible')
        return;
    navigator.wakeLock.request('screen').then(lock => { wakeLock = lock; }).catch(() => {});
}
function letSleep() {
    if (wakeLock)
        wakeLock.release().catch(() => {});
    wakeLock = null;
}

// The game's title is the page's title (the game sets it); the same text
// shows above the canvas, also in full screen.
new MutationObserver(() => { gameTitle.textContent = document.title; })
    .observe(document.querySelector('title'), {childList: true, characterData: true, subtree: true});

let sceneFolder = null; // the in-page folder of the player's own scene; null for the bundled one
let scene = null;       // the player's own scene being played: {name, files}
let givenScene = null;  // a scene given while a game runs (or loads), played once it has ended
let runtimeReady = false; // the game's module has loaded: its files can be written and main called
function play() {
    end.classList.remove('shown');
    lines.textContent = '';
    playing = true;
    keepAwake();
    canvas.focus();
    Module.callMain(sceneFolder ? [sceneFolder] : []);
}

// The game's lines; those about the pictures of the player's own scene are
// said by the page's check instead, with its advice as buttons.
function gameLine(line) {
    if (!(scene && /^Orvanel: (background|mask)\.bmp: /.test(line)))
        addLine(line);
}

// A scene given to the game ({name, files: {'background.bmp': bytes,
// 'mask.bmp': bytes}}) plays at once: a running game is ended through its
// own input, the Escape key, and the scene starts when its window has
// closed. What the game will make of the pictures shows below it.
function giveScene(given) {
    givenScene = given;
    if (!runtimeReady)
        return;
    if (playing) {
        for (const type of ['keydown', 'keyup'])
            window.dispatchEvent(new KeyboardEvent(type, {key: 'Escape', code: 'Escape', keyCode: 27, bubbles: true}));
        return;
    }
    playGivenScene();
}

function playGivenScene() {
    scene = givenScene;
    givenScene = null;
    sceneFolder = '/scene';
    const FS = Module.FS;
    if (!FS.analyzePath(sceneFolder).exists)
        FS.mkdir(sceneFolder);
    for (const name of ['background.bmp', 'mask.bmp']) {
        if (FS.analyzePath(sceneFolder + '/' + name).exists)
            FS.unlink(sceneFolder + '/' + name);
        if (scene.files[name])
            FS.writeFile(sceneFolder + '/' + name, scene.files[name]);
    }
    play();
    makerReady().then(m => {
        const check = checkFiles(m, scene.files['background.bmp'], scene.files['mask.bmp']);
        const troubles = reportLines(check, {fixFor: () => null, fitFor: () => [], maskAgain: () => [], mend: () => []})
            .filter(line => /^(background|mask)\.bmp: (?!loaded)|^  warning|no shot can score/.test(line.text));
        if (troubles.length > 0)
            addLine('Your scene ' + scene.name + ': "Check my scene" says how to mend it.\n' +
                    troubles.map(line => line.text.trim()).join('\n'));
    }).catch(error => addLine(error.message));
}

// The player's own pictures, their folder or its zip, played; a check asked
// for while they are read waits for them.
let sceneArriving = Promise.resolve();
function playOwnScene(files, folderName) {
    sceneArriving = sceneFromFiles(files, folderName).then(giveScene, error => addLine(error.message));
}

// "Check my scene": the checker on the scene being played (or just given),
// its report with its advice as buttons, and its overlay picture below.
let checking = false;
let checkAgain = false; // asked again while checking: the scene may have changed since
function checkScene() {
    if (checking) {
        checkAgain = true;
        return;
    }
    const section = document.getElementById('check');
    const report = document.getElementById('report');
    const overlay = document.getElementById('overlay');
    section.hidden = false;
    report.textContent = 'Checking\u2026';
    overlay.hidden = true;
    if (!givenScene && !scene && !runtimeReady) {
        report.textContent = 'The game is still loading: check again in a moment.';
        return;
    }
    checking = true;
    const mended = given => {
        giveScene(given);
        checkScene();
    };
    sceneArriving.then(() => checkSceneFiles(givenScene || scene || {
        name: 'the game\'s own scene',
        files: Object.fromEntries(['background.bmp', 'mask.bmp'].map(name => [name, Module.FS.readFile('/bundled/' + name)])),
    }, report, overlay, mended))
        .catch(error => { report.textContent = error.message; })
        .finally(() => {
            checking = false;
            if (checkAgain) {
                checkAgain = false;
                checkScene();
            }
        });
}

// Files dropped anywhere on the page, or a folder holding them.
function droppedFiles(items) {
    const entries = Array.from(items).map(item => item.webkitGetAsEntry && item.webkitGetAsEntry()).filter(e => e);
    const files = [];
    const folder = entries.length === 1 && entries[0].isDirectory ? entries[0].name : '';
    const walk = entry => new Promise(resolve => {
        if (entry.isFile) {
            entry.file(file => { files.push(file); resolve(); }, () => resolve());
        } else if (entry.isDirectory) {
            entry.createReader().readEntries(children => Promise.all(children.map(walk)).then(resolve),
                                             () => resolve());
        } else {
            resolve();
        }
    });
    return Promise.all(entries.map(walk)).then(() => [files, folder]);
}

function wirePage() {
    fitCanvas();
    window.addEventListener('resize', fitCanvas);
    document.addEventListener('fullscreenchange', fitCanvas);
    document.addEventListener('visibilitychange', keepAwake);
    document.getElementById('fullScreen').addEventListener('click', toggleFullScreen);
    document.getElementById('playAgain').addEventListener('click', play);
    document.getElementById('checkScene').addEventListener('click', checkScene);
    document.getElementById('makeScene').addEventListener('click', () => openMaker());
    document.getElementById('editScene').addEventListener('click', () => openMaker());
    // The keyboard goes to the game from the first click on it.
    canvas.addEventListener('pointerdown', () => canvas.focus());
    const input = document.getElementById('sceneFiles');
    input.addEventListener('change', () => { playOwnScene(input.files); input.value = ''; });
    document.addEventListener('dragover', event => { event.preventDefault(); document.body.classList.add('dragging'); });
    document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
    document.addEventListener('drop', event => {
        event.preventDefault();
        document.body.classList.remove('dragging');
        droppedFiles(event.dataTransfer.items).then(([files, folder]) => playOwnScene(files, folder));
    });
}

var Module = {
    canvas: canvas,
    print: gameLine,
    printErr: gameLine,
    toggleFullScreen: toggleFullScreen,
    onRuntimeInitialized() {
        tell('');
        runtimeReady = true;
        if (givenScene)
            playGivenScene();
        else
            play();
    },
    onWindowClosed() {
        playing = false;
        if (givenScene) {
            setTimeout(playGivenScene);
            return;
        }
        letSleep();
        if (document.fullscreenElement)
            document.exitFullscreen().catch(() => {});
        end.classList.add('shown');
        document.getElementById('playAgain').focus();
    },
    onAbort(what) {
        tell('The game stopped with an error (' + what + '). Load the page again to play.');
    },
};

// Threads need a cross-origin isolated page: the service worker makes one
// of a plain host's page, after one reload, where the page is a secure
// context.
function isolate() {
    if (window.crossOriginIsolated)
        return Promise.resolve(true);
    if (!window.isSecureContext || !('serviceWorker' in navigator))
        return Promise.resolve(false);
    if (sessionStorage.getItem('orvanelIsolating')) {
        sessionStorage.removeItem('orvanelIsolating');
        return Promise.resolve(false);
    }
    return navigator.serviceWorker.register('sw.js').then(registration => {
        sessionStorage.setItem('orvanelIsolating', '1');
        const reload = () => window.location.reload();
        if (registration.active) {
            reload();
        } else {
            const worker = registration.installing || registration.waiting;
            worker.addEventListener('statechange', () => { if (worker.state === 'activated') reload(); });
        }
        return new Promise(() => {}); // the page reloads
    }, () => false);
}

// Whether the game's threads can share its memory here: some browsers keep
// it from workers even in an isolated page, where sending it throws.
function sharedMemoryReachesWorkers() {
    if (typeof SharedArrayBuffer === 'undefined')
        return false;
    const channel = new MessageChannel();
    try {
        const memory = new WebAssembly.Memory({initial: 1, maximum: 1, shared: true});
        channel.port1.postMessage(memory.buffer);
        return true;
    } catch (error) {
        return false;
    } finally {
        channel.port1.close();
        channel.port2.close();
    }
}

// The build the page plays, and why, in small print under the game.
function chooseBuild(isolated) {
    if (isolated && sharedMemoryReachesWorkers())
        return {script: 'orvanel.js', words: 'The game runs in two threads here.'};
    return {
        script: 'single/orvanel.js',
        words: 'The game runs in one thread here: ' +
            (isolated ? 'this browser shares no memory with the page\'s workers.'
                      : 'the page is not cross-origin isolated, which two threads need.'),
    };
}

function start() {
    if (typeof WebAssembly !== 'object') {
        tell('This browser cannot run the game: it has no WebAssembly (or it is turned off). ' +
             'Try a current Firefox, Chrome, Edge or Safari.');
        return;
    }
    isolate().then(isolated => {
        sessionStorage.removeItem('orvanelIsolating');
        const build = chooseBuild(isolated);
        document.getElementById('build').textContent = build.words;
        wirePage();
        const script = document.createElement('script');
        script.src = build.script;
        script.onerror = () => tell('The game\'s file ' + build.script + ' could not be loaded: load the page again.');
        document.body.appendChild(script);
    });
}

start();
