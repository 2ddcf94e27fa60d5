// The game's page: loads the game (orvanel.js), shows its canvas (which
// screen.js fits to the screen), its title, its start-up lines and its end,
// and plays the player's own scene. The game runs in two threads, which a
// browser gives a page only when it is cross-origin isolated; on a host that
// does not send the headers for that, the page's own service worker (sw.js)
// adds them.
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

// The game's title is the page's title (the game sets it); the same text
// shows above the canvas, also in full screen.
new MutationObserver(() => { gameTitle.textContent = document.title; })
    .observe(document.querySelector('title'), {childList: true, characterData: true, subtree: true});

let playing = false;
let sceneFolder = null; // the in-page folder of the player's own scene; null for the bundled one
function play() {
    end.classList.remove('shown');
    lines.textContent = '';
    playing = true;
    keepAwake();
    canvas.focus({preventScroll: true});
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
    wireScreen();
    document.getElementById('playAgain').addEventListener('click', play);
    document.getElementById('checkScene').addEventListener('click', checkScene);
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
        leaveFullScreen();
        end.classList.add('shown');
        document.getElementById('playAgain').focus({preventScroll: true});
    },
    onAbort(what) {
        tell('The game stopped with an error (' + what + '). Load the page again to play.');
    },
};

// Threads need a cross-origin isolated page: the service worker makes one
// of a plain host's page, after one reload.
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

function start() {
    if (typeof WebAssembly !== 'object') {
        tell('This browser cannot run the game: it has no WebAssembly (or it is turned off). ' +
             'Try a current Firefox, Chrome, Edge or Safari.');
        return;
    }
    isolate().then(isolated => {
        if (!isolated || typeof SharedArrayBuffer === 'undefined') {
            tell('This page cannot run the game here: the game needs a cross-origin isolated page, and ' +
                 'neither the host (the headers Cross-Origin-Opener-Policy: same-origin and ' +
                 'Cross-Origin-Embedder-Policy: require-corp) nor the page\'s service worker (only over ' +
                 'https or on this machine) could make it one.');
            return;
        }
        sessionStorage.removeItem('orvanelIsolating');
        wirePage();
        const script = document.createElement('script');
        script.src = 'orvanel.js';
        script.onerror = () => tell('The game\'s file orvanel.js could not be loaded: load the page again.');
        document.body.appendChild(script);
    });
}

start();
