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
function play() {
    end.classList.remove('shown');
    lines.textContent = '';
    playing = true;
    keepAwake();
    canvas.focus();
    Module.callMain(sceneFolder ? [sceneFolder] : []);
}

// The player's own pictures, written into the page's files and played.
function playOwnScene(files) {
    const pictures = Array.from(files).filter(file => /^(background|mask)\.bmp$/i.test(file.name));
    if (pictures.length === 0) {
        addLine('No background.bmp or mask.bmp among the files given: choose or drop those two pictures.');
        return;
    }
    if (playing) {
        addLine('End the game with Escape first, then give your scene.');
        return;
    }
    Promise.all(pictures.map(file => file.arrayBuffer().then(bytes => [file.name.toLowerCase(), bytes])))
        .then(read => {
            sceneFolder = '/scene';
            const FS = Module.FS;
            if (!FS.analyzePath(sceneFolder).exists)
                FS.mkdir(sceneFolder);
            for (const name of ['background.bmp', 'mask.bmp'])
                if (FS.analyzePath(sceneFolder + '/' + name).exists)
                    FS.unlink(sceneFolder + '/' + name);
            for (const [name, bytes] of read)
                FS.writeFile(sceneFolder + '/' + name, new Uint8Array(bytes));
            play();
        });
}

// "Check my scene": the picture checker (orvanel-pictures --overlay), a
// module of its own made afresh for each check, on the pictures the game
// plays, its report and its overlay picture shown below.
let checking = false;
function checkScene() {
    if (checking)
        return;
    const folder = sceneFolder || '/bundled';
    const pictures = ['background.bmp', 'mask.bmp']
        .filter(name => Module.FS.analyzePath(folder + '/' + name).exists)
        .map(name => [name, Module.FS.readFile(folder + '/' + name)]);
    const section = document.getElementById('check');
    const report = document.getElementById('report');
    const overlay = document.getElementById('overlay');
    section.hidden = false;
    report.textContent = 'Checking\u2026';
    overlay.hidden = true;
    checking = true;
    let said = '';
    let checker = null;
    const settings = {
        noInitialRun: true,
        print: line => { said += line + '\n'; },
        printErr: line => { said += line + '\n'; },
        onExit() {
            checking = false;
            report.textContent = said;
            if (checker && checker.FS.analyzePath('/overlay.png').exists) {
                const png = checker.FS.readFile('/overlay.png');
                if (overlay.src)
                    URL.revokeObjectURL(overlay.src);
                overlay.src = URL.createObjectURL(new Blob([png], {type: 'image/png'}));
                overlay.hidden = false;
            }
        },
    };
    const run = () => OrvanelPictures(settings).then(made => {
        checker = made;
        checker.FS.mkdir('/scene');
        for (const [name, bytes] of pictures)
            checker.FS.writeFile('/scene/' + name, bytes);
        checker.callMain(['--overlay', '/scene', '/overlay.png']);
    });
    if (typeof OrvanelPictures === 'function') {
        run();
        return;
    }
    const script = document.createElement('script');
    script.src = 'orvanel-pictures.js';
    script.onload = run;
    script.onerror = () => {
        checking = false;
        report.textContent = 'The checker\'s file orvanel-pictures.js could not be loaded: load the page again.';
    };
    document.body.appendChild(script);
}

// Files dropped anywhere on the page, or a folder holding them.
function droppedFiles(items) {
    const entries = Array.from(items).map(item => item.webkitGetAsEntry && item.webkitGetAsEntry()).filter(e => e);
    const files = [];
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
    return Promise.all(entries.map(walk)).then(() => files);
}

function wirePage() {
    fitCanvas();
    window.addEventListener('resize', fitCanvas);
    document.addEventListener('fullscreenchange', fitCanvas);
    document.addEventListener('visibilitychange', keepAwake);
    document.getElementById('fullScreen').addEventListener('click', toggleFullScreen);
    document.getElementById('playAgain').addEventListener('click', play);
    document.getElementById('checkScene').addEventListener('click', checkScene);
    // The keyboard goes to the game from the first click on it.
    canvas.addEventListener('pointerdown', () => canvas.focus());
    const input = document.getElementById('sceneFiles');
    input.addEventListener('change', () => { playOwnScene(input.files); input.value = ''; });
    document.addEventListener('dragover', event => { event.preventDefault(); document.body.classList.add('dragging'); });
    document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
    document.addEventListener('drop', event => {
        event.preventDefault();
        document.body.classList.remove('dragging');
        droppedFiles(event.dataTransfer.items).then(playOwnScene);
    });
}

var Module = {
    canvas: canvas,
    print: addLine,
    printErr: addLine,
    toggleFullScreen: toggleFullScreen,
    onRuntimeInitialized() {
        tell('');
        play();
    },
    onWindowClosed() {
        playing = false;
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
    let channel = null;
    try {
        channel = new MessageChannel();
        const memory = new WebAssembly.Memory({initial: 1, maximum: 1, shared: true});
        channel.port1.postMessage(memory.buffer);
        return true;
    } catch (error) {
        return false;
    } finally {
        if (channel) {
            channel.port1.close();
            channel.port2.close();
        }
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
