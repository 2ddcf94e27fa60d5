// The page's scene maker and scene check. The checker's analysis, the game's
// BMP reader and the project's BMP writer run in one module of their own
// (orvanel-maker.js), loaded on first use and kept: this file only shows
// what it answers, and turns its advice into buttons. The maker fits any
// picture the browser (or, for a BMP, the game's own reader) decodes to the
// screen, paints the mask over it, checks it after every stroke, plays it
// and downloads it as a zip of the scene's folder (JSZip, jszip.js).
'use strict';

const makerWidth = 720;
const makerHeight = 480;
const makerPixels = makerWidth * makerHeight;
// A file larger than this is not read into the page: a scene's picture at
// the screen's size is about a megabyte.
const largestSceneFile = 100 * 1024 * 1024;
const maskWhite = 0xFFFFFFFF;

let makerModule = null;
function makerReady() {
    if (!makerModule) {
        makerModule = new Promise((resolve, reject) => {
            const script = document.createElement('script');
            script.src = 'orvanel-maker.js';
            script.onload = () => OrvanelMaker().then(m => {
                m.rules = answerOf(m, m._makerRules());
                resolve(m);
            }, reject);
            script.onerror = () => reject(new Error('the scene checker\'s file orvanel-maker.js could not be ' +
                                                    'loaded: load the page again'));
            document.body.appendChild(script);
        });
        makerModule.catch(() => { makerModule = null; });
    }
    return makerModule;
}

function megabytes(size) {
    return size >= 1e9 ? (size / 1e9).toFixed(1) + ' GB' : Math.ceil(size / 1e6) + ' MB';
}

// A file's bytes, or an error whose message says what is wrong and what to
// do; the size is looked at before anything is read.
function readSceneFile(file, name) {
    name = name || file.name;
    if (file.size > largestSceneFile)
        return Promise.reject(new Error(name + ' is ' + megabytes(file.size) + ', more than the page can read (' +
                                        megabytes(largestSceneFile) + '): save it at ' + makerWidth + ' x ' +
                                        makerHeight + ' (a 24-bit BMP of that size is about 1 MB) and give it again'));
    return file.arrayBuffer().then(bytes => new Uint8Array(bytes), error => {
        throw new Error(name + ' cannot be read (' + (error && error.message || error) + '): copy it to a ' +
                        'folder of your own, or save it again, and give it again');
    });
}

// Bytes into the module for one call, freed after it.
function withBytes(m, bytes, call) {
    const at = m._malloc(Math.max(1, bytes.length));
    m.HEAPU8.set(bytes, at);
    try {
        return call(at);
    } finally {
        m._free(at);
    }
}

function answerOf(m, text) {
    return JSON.parse(m.UTF8ToString(text));
}

// 0xAARRGGBB pixels out of the module's memory (copied: it is shared).
function pixelsAt(m, at, count) {
    return new Uint32Array(m.HEAPU8.buffer, at, count).slice();
}

function pixelsToImageData(pixels, width, height, keepAlpha) {
    const image = new ImageData(width, height);
    const d = image.data;
    for (let i = 0; i < pixels.length; ++i) {
        const c = pixels[i];
        d[4 * i] = c >>> 16 & 255;
        d[4 * i + 1] = c >>> 8 & 255;
        d[4 * i + 2] = c & 255;
        d[4 * i + 3] = keepAlpha ? c >>> 24 : 255;
    }
    return image;
}

function imageDataToPixels(image) {
    const d = image.data;
    const pixels = new Uint32Array(image.width * image.height);
    for (let i = 0; i < pixels.length; ++i)
        pixels[i] = (0xFF000000 | d[4 * i] << 16 | d[4 * i + 1] << 8 | d[4 * i + 2]) >>> 0;
    return pixels;
}

function canvasOf(width, height) {
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    return canvas;
}

// Any picture as a canvas of its own size: a BMP through the game's own
// reader (so what the game reads is what the maker shows), anything else
// through the browser.
function decodeAnyPicture(bytes, name) {
    if (bytes[0] === 0x42 && bytes[1] === 0x4D) {
        return makerReady().then(m => {
            const answer = withBytes(m, bytes, at => answerOf(m, m._makerReadBmp(at, bytes.length)));
            if (answer.tooLarge)
                throw new Error(name + ' is ' + answer.load.width + ' x ' + answer.load.height +
                                ', too large to fit here: save it smaller and give it again');
            if (!answer.pixels)
                throw new Error(name + ': ' + answer.load.status + (answer.load.cause ? ' (' + answer.load.cause + ')' : '') +
                                ', and the browser cannot read it either: save it again as a PNG or a 24-bit BMP');
            const width = answer.load.width;
            const height = answer.load.height;
            const canvas = canvasOf(width, height);
            canvas.getContext('2d').putImageData(pixelsToImageData(pixelsAt(m, answer.pixels, width * height),
                                                                   width, height, true), 0, 0);
            return canvas;
        });
    }
    return createImageBitmap(new Blob([bytes])).then(bitmap => {
        const canvas = canvasOf(bitmap.width, bitmap.height);
        canvas.getContext('2d').drawImage(bitmap, 0, 0);
        bitmap.close();
        return canvas;
    }, () => {
        throw new Error(name + ' is not a picture this browser can read: save it again as a PNG, a JPEG or a ' +
                        '24-bit BMP and give it again');
    });
}

// The picture drawn on the screen's size over white, by the fit:
// 'crop' fills the screen and cuts what overflows (moved by its shift,
// which it keeps within the picture),
// 'inside' shows it whole with white bars, 'stretch' fills it out of shape.
function fitPicture(source, fit) {
    const canvas = canvasOf(makerWidth, makerHeight);
    const context = canvas.getContext('2d', {willReadFrequently: true});
    context.fillStyle = '#fff';
    context.fillRect(0, 0, makerWidth, makerHeight);
    context.imageSmoothingQuality = 'high';
    if (fit.mode === 'stretch') {
        context.drawImage(source, 0, 0, makerWidth, makerHeight);
    } else {
        const scale = (fit.mode === 'crop' ? Math.max : Math.min)(makerWidth / source.width,
                                                                  makerHeight / source.height);
        const width = source.width * scale;
        const height = source.height * scale;
        const place = (room, size, shift) => Math.round(Math.min(0, Math.max(room - size, (room - size) / 2 + shift)));
        const left = fit.mode === 'crop' ? place(makerWidth, width, fit.shiftX) : Math.round((makerWidth - width) / 2);
        const top = fit.mode === 'crop' ? place(makerHeight, height, fit.shiftY) : Math.round((makerHeight - height) / 2);
        context.drawImage(source, left, top, width, height);
        if (fit.mode === 'crop') {
            // The shift kept to where the picture still covers the screen.
            fit.shiftX = left - (makerWidth - width) / 2;
            fit.shiftY = top - (makerHeight - height) / 2;
        }
    }
    return context.getImageData(0, 0, makerWidth, makerHeight);
}

// A mask picture made pure: transparent parts count as white, and a pixel
// is a target where it is darker than middle grey.
function maskFromPicture(image) {
    const d = image.data;
    const mask = new Uint8Array(makerPixels);
    for (let i = 0; i < makerPixels; ++i) {
        const alpha = d[4 * i + 3] / 255;
        const grey = (0.299 * d[4 * i] + 0.587 * d[4 * i + 1] + 0.114 * d[4 * i + 2]) * alpha + 255 * (1 - alpha);
        mask[i] = grey < 128 ? 1 : 0;
    }
    return mask;
}

// The mask as the game would hold it: the rules' hit colour on white.
function maskToPixels(m, mask) {
    const pixels = new Uint32Array(makerPixels);
    for (let i = 0; i < makerPixels; ++i)
        pixels[i] = mask[i] ? m.rules.hitColour : maskWhite;
    return pixels;
}

// The scene's two files, written by the module: background.bmp 24-bit,
// mask.bmp 1-bit.
function writeScene(m, backgroundPixels, maskPixels) {
    const at = m._malloc(8 * makerPixels);
    try {
        new Uint32Array(m.HEAPU8.buffer, at, makerPixels).set(backgroundPixels);
        new Uint32Array(m.HEAPU8.buffer, at + 4 * makerPixels, makerPixels).set(maskPixels);
        const answer = answerOf(m, m._makerWriteScene(at, at + 4 * makerPixels));
        return {
            background: m.HEAPU8.slice(answer.background[0], answer.background[0] + answer.background[1]),
            mask: m.HEAPU8.slice(answer.mask[0], answer.mask[0] + answer.mask[1]),
        };
    } finally {
        m._free(at);
    }
}

function checkPixels(m, backgroundPixels, maskPixels) {
    const at = m._malloc(8 * makerPixels);
    try {
        new Uint32Array(m.HEAPU8.buffer, at, makerPixels).set(backgroundPixels);
        new Uint32Array(m.HEAPU8.buffer, at + 4 * makerPixels, makerPixels).set(maskPixels);
        return answerOf(m, m._makerCheckPixels(at, at + 4 * makerPixels));
    } finally {
        m._free(at);
    }
}

// The check of a scene's two files (missing ones as undefined), as the
// game loads them.
function checkFiles(m, background, mask) {
    return withBytes(m, background || new Uint8Array(0), b => withBytes(m, mask || new Uint8Array(0), k =>
        answerOf(m, m._makerCheckFiles(b, background ? background.length : -1, k, mask ? mask.length : -1))));
}

function zoneRange(check, zone) {
    const limits = check.zoneLimits;
    if (zone === 0)
        return 'x below ' + limits[0];
    if (zone === limits.length)
        return 'x ' + limits[zone - 1] + ' and above';
    return 'x ' + limits[zone - 1] + ' to ' + (limits[zone] - 1);
}

function describeLoad(file, load) {
    let line = file + ': ' + load.status + (load.cause ? ' (' + load.cause + ')' : '');
    if (load.width || load.bitsPerPixel)
        line += '; ' + load.width + ' x ' + load.height + ', ' + load.bitsPerPixel + '-bit, compression ' +
                load.compression + (load.topDown ? ', top row first' : '');
    return line;
}

// The check in lines, each with the actions that mend what it finds: the
// same report as the desktop's checker, with buttons where it prints
// commands. An action is {label, run}.
function reportLines(check, actions) {
    const lines = [];
    const say = (text, fixes) => lines.push({text, fixes: fixes || []});
    for (const [file, load, isMask] of [['background.bmp', check.background, false], ['mask.bmp', check.mask, true]]) {
        say(describeLoad(file, load));
        const fix = actions.fixFor(file, load, isMask);
        if (fix)
            say('  fix: ' + fix.text, fix.actions);
        if (load.sizeEffect)
            say('  warning: not ' + check.screen[0] + ' x ' + check.screen[1] + ': ' + load.sizeEffect,
                actions.fitFor(file, isMask));
    }
    check.zones.forEach((zone, i) => {
        say('  zone ' + (i + 1) + ' (' + zoneRange(check, i) + '): ' + zone.hits + ' hit pixels' +
            (zone.hits === 0 ? ' - no shot can score here' : ''));
        if (zone.hits > 0)
            say('    within (' + zone.box[0] + ', ' + zone.box[1] + ') to (' + zone.box[2] + ', ' + zone.box[3] +
                '); click at (' + zone.click[0] + ', ' + zone.click[1] + '): a shot up to ' + zone.slack +
                ' pixels off still scores');
    });
    check.labels.forEach((label, i) => {
        say('  label ' + (i + 1) + ' "' + check.labelText + '" at (' + label.cell[0] + ', ' + label.cell[1] + ') to (' +
            label.cell[2] + ', ' + label.cell[3] + ')' +
            (label.distanceToTargets >= 0 ? ', ' + label.distanceToTargets + ' pixels from its zone\'s nearest target'
                                          : ', its zone has no target'));
        if (label.darkGround)
            say('    warning: the ground under it is dark (brightness ' + label.groundBrightness + ' of 255, below ' +
                check.darkGroundLimit + '): its black letters will hardly show');
        if (label.farFromTargets)
            say('    warning: more than ' + check.farFromTargetsLimit + ' pixels from every target of its zone: it ' +
                'will seem to float free of them');
    });
    const maskTroubles = {
        unreadAlpha: 'mask.bmp has transparency the game does not see: its transparent parts score like their colour',
        noHits: 'nothing in mask.bmp can be hit: only pure black scores; paint its targets',
        mostHits: 'more than half of mask.bmp scores: are its black and white swapped?',
    };
    if (check.maskTrouble)
        say('  warning: ' + maskTroubles[check.maskTrouble], actions.maskAgain());
    const misleading = check.nearBlack + check.translucentBlack;
    if (misleading > 0)
        say('  warning: ' + misleading + ' mask pixels look black but never score (' + check.nearBlack +
            ' near-black, ' + check.translucentBlack + ' black with alpha below 0xFF): only pure black scores',
            actions.mend());
    say(check.passed ? 'check passed' : 'check failed');
    return lines;
}

function showLines(element, lines) {
    element.textContent = '';
    for (const line of lines) {
        const row = document.createElement('div');
        row.textContent = line.text;
        for (const action of line.fixes) {
            const button = document.createElement('button');
            button.type = 'button';
            button.className = 'fix';
            button.textContent = action.label;
            button.addEventListener('click', action.run);
            row.appendChild(document.createTextNode(' '));
            row.appendChild(button);
        }
        element.appendChild(row);
    }
}

function overlayPng(m, check) {
    const canvas = canvasOf(makerWidth, makerHeight);
    canvas.getContext('2d').putImageData(pixelsToImageData(pixelsAt(m, check.overlay, makerPixels), makerWidth,
                                                           makerHeight, false), 0, 0);
    return new Promise(resolve => canvas.toBlob(resolve, 'image/png'));
}

// "Check my scene" on a scene's files ({name, files: {'background.bmp':
// bytes, 'mask.bmp': bytes}}): its report, with actions that give the
// mended scene to the game (give(scene)) or open the maker on it.
function checkSceneFiles(scene, report, overlay, give) {
    return makerReady().then(m => {
        const files = scene.files;
        const check = checkFiles(m, files['background.bmp'], files['mask.bmp']);
        const images = [pixelsAt(m, check.images[0], makerPixels), pixelsAt(m, check.images[1], makerPixels)];
        // The scene with one picture written again from pixels (the other's
        // pixels null): the other file stays as it was given.
        const mended = (background, mask) => {
            const written = writeScene(m, background || images[0], mask || images[1]);
            give({name: scene.name, files: {'background.bmp': background ? written.background : files['background.bmp'],
                                            'mask.bmp': mask ? written.mask : files['mask.bmp']}});
        };
        // The picture as the browser decodes it, fitted to the screen.
        const browserFitted = (file, isMask) => decodeAnyPicture(files[file], file).then(source => {
            const image = fitPicture(source, {mode: 'stretch', shiftX: 0, shiftY: 0});
            return isMask ? maskToPixels(m, maskFromPicture(image)) : imageDataToPixels(image);
        });
        const fail = error => { report.textContent += '\n' + error.message; };
        const actions = {
            fixFor(file, load, isMask) {
                if (load.loaded)
                    return null;
                const fixHere = {
                    label: 'Fix it here',
                    run: () => browserFitted(file, isMask)
                        .then(pixels => isMask ? mended(null, pixels) : mended(pixels, null)).catch(fail),
                };
                switch (load.fix) {
                case 'saveAs24Bit':
                    return {text: 'the game reads BMP pictures only: "Fix it here" makes one of it', actions: [fixHere]};
                case 'saveAgainWhole':
                    return {text: 'the file is cut short: give it again whole, or make the scene here',
                            actions: [{label: 'Make a scene', run: () => openMaker(scene)}]};
                case 'putAFileThere':
                    return {text: 'give the scene a picture named ' + file + ', or make the scene here',
                            actions: [{label: 'Make a scene', run: () => openMaker(scene)}]};
                case 'exportAgain':
                    return {text: 'the file holds no picture: make it again, or make the scene here',
                            actions: [{label: 'Make a scene', run: () => openMaker(scene)}]};
                }
                return null;
            },
            fitFor: () => [{label: 'Fit it here', run: () => openMaker(scene)}],
            maskAgain: () => [{label: 'Paint the mask here', run: () => openMaker(scene)}],
            mend: () => [true, false].map(toBlack => ({
                label: toBlack ? 'Make them black' : 'Make them white',
                run: () => {
                    checkFiles(m, files['background.bmp'], files['mask.bmp']);
                    const mendedCheck = answerOf(m, m._makerMendMask(toBlack ? 1 : 0));
                    mended(null, pixelsAt(m, mendedCheck.images[1], makerPixels));
                },
            })),
        };
        showLines(report, [{text: 'Checked: ' + scene.name, fixes: []}].concat(reportLines(check, actions)));
        return overlayPng(m, check).then(png => {
            if (overlay.src)
                URL.revokeObjectURL(overlay.src);
            overlay.src = URL.createObjectURL(png);
            overlay.hidden = false;
            return check;
        });
    });
}

// A file of a zip, unpacked piece by piece so that one larger than the page
// reads (a zip can say little of what it unpacks to) is stopped early.
function readZipEntry(entry, zipName) {
    return new Promise((resolve, reject) => {
        const pieces = [];
        let size = 0;
        const stream = entry.internalStream('uint8array');
        stream.on('data', piece => {
            size += piece.length;
            if (size > largestSceneFile) {
                stream.pause();
                reject(new Error(entry.name + ' in ' + zipName + ' unpacks to more than the page can read (' +
                                 megabytes(largestSceneFile) + '): save it at ' + makerWidth + ' x ' + makerHeight +
                                 ' and zip the scene again'));
                return;
            }
            pieces.push(piece);
        });
        stream.on('error', error => reject(new Error(entry.name + ' in ' + zipName + ' cannot be unpacked (' +
                                                     error.message + '): zip the scene again')));
        stream.on('end', () => {
            const bytes = new Uint8Array(size);
            let at = 0;
            for (const piece of pieces) {
                bytes.set(piece, at);
                at += piece.length;
            }
            resolve(bytes);
        });
        stream.resume();
    });
}

// The scene's files from what a player gives: two pictures named
// background.* and mask.* (from a chooser, a drop or a folder), or a zip
// holding them in a folder. Resolves to {name, files}; rejects with the
// line to show.
function sceneFromFiles(files, folderName) {
    files = Array.from(files);
    const zip = files.find(file => /\.zip$/i.test(file.name));
    if (zip) {
        return readSceneFile(zip).then(bytes => JSZip.loadAsync(bytes)).catch(error => {
            throw new Error(error.message.startsWith(zip.name) ? error.message
                                                              : zip.name + ' is not a zip the page can open (' +
                                                                    error.message + '): make it again');
        }).then(archive => {
            const found = {};
            archive.forEach((path, entry) => {
                const name = path.split('/').pop().toLowerCase();
                if (!entry.dir && /^(background|mask)\.bmp$/.test(name) &&
                    (!found[name] || path.length < found[name].name.length))
                    found[name] = entry;
            });
            if (!found['background.bmp'] && !found['mask.bmp'])
                throw new Error(zip.name + ' holds no background.bmp or mask.bmp: zip the scene\'s folder with ' +
                                'those two pictures in it');
            const folder = (found['background.bmp'] || found['mask.bmp']).name.split('/').slice(0, -1).join('/');
            return Promise.all(Object.entries(found).map(([name, entry]) => readZipEntry(entry, zip.name)
                .then(bytes => [name, bytes])))
                .then(read => ({name: '"' + (folder || zip.name.replace(/\.zip$/i, '')) + '"',
                                files: Object.fromEntries(read)}));
        });
    }
    const pictures = {};
    for (const file of files) {
        const match = /^(background|mask)\.[^.]+$/i.exec(file.name);
        if (match)
            pictures[match[1].toLowerCase() + '.bmp'] = file;
    }
    if (Object.keys(pictures).length === 0)
        return Promise.reject(new Error('No background.bmp or mask.bmp among the files given: choose or drop ' +
                                        'those two pictures, their folder or a zip of it.'));
    const folder = folderName || (files[0].webkitRelativePath || '').split('/')[0];
    const name = folder ? '"' + folder + '"' : 'your pictures (' + Object.values(pictures).map(f => f.name).join(', ') + ')';
    return Promise.all(Object.entries(pictures).map(([name, file]) => readSceneFile(file).then(bytes => [name, bytes])))
        .then(read => ({name, files: Object.fromEntries(read)}));
}

// The maker's state: kept while the player plays and comes back to Edit.
const made = {
    source: null,      // the background picture at its own size (a canvas)
    sourceName: '',    // its file's name
    fit: {mode: 'crop', shiftX: 0, shiftY: 0},
    background: null,  // the fitted background (ImageData, the screen's size)
    mask: new Uint8Array(makerPixels), // 1 where a shot scores
    undone: [],        // masks before each change, latest last
    redone: [],        // masks undone, latest last
    check: null,       // the live check's last answer
};
const largestHistory = 100;

let makerWired = false; // the maker's controls have their handlers
function makerElement(id) {
    return document.getElementById(id);
}

function remember() {
    made.undone.push(made.mask.slice());
    if (made.undone.length > largestHistory)
        made.undone.shift();
    made.redone = [];
}

function backgroundPixels() {
    return made.background ? imageDataToPixels(made.background) : new Uint32Array(makerPixels).fill(maskWhite);
}

// The live check: the checker on the scene as painted, its overlay (targets
// tinted, zone limits, labels and points to click) shown under the brush,
// its words beside it.
function liveCheck() {
    return makerReady().then(m => {
        made.check = checkPixels(m, backgroundPixels(), maskToPixels(m, made.mask));
        const show = makerElement('makerShowMask').checked;
        const view = makerElement('makerView').getContext('2d');
        if (show)
            view.putImageData(pixelsToImageData(pixelsAt(m, made.check.overlay, makerPixels), makerWidth, makerHeight,
                                                false), 0, 0);
        else if (made.background)
            view.putImageData(made.background, 0, 0);
        else
            view.clearRect(0, 0, makerWidth, makerHeight);
        makerElement('makerInk').getContext('2d').clearRect(0, 0, makerWidth, makerHeight);
        const none = {fixFor: () => null, fitFor: () => [], maskAgain: () => [], mend: () => []};
        const lines = reportLines(made.check, none).filter(line => !line.text.startsWith('background.bmp') &&
                                                                   !line.text.startsWith('mask.bmp'));
        showLines(makerElement('makerReport'), lines);
        makerElement('makerUndo').disabled = made.undone.length === 0;
        makerElement('makerRedo').disabled = made.redone.length === 0;
        makerElement('makerReport').dataset.checked = String(Date.now());
    }).catch(error => { makerElement('makerReport').textContent = error.message; });
}

function refit() {
    if (made.source)
        made.background = fitPicture(made.source, made.fit);
    return liveCheck();
}

function makerSay(text) {
    makerElement('makerSays').textContent = text;
}

function takeBackground(file) {
    return readSceneFile(file).then(bytes => decodeAnyPicture(bytes, file.name)).then(source => {
        made.source = source;
        made.sourceName = file.name;
        made.fit.shiftX = made.fit.shiftY = 0;
        makerSay('');
        return refit();
    }).catch(error => makerSay(error.message));
}

function takeMask(file) {
    return readSceneFile(file).then(bytes => decodeAnyPicture(bytes, file.name)).then(source => {
        remember();
        made.mask = maskFromPicture(fitPicture(source, made.fit));
        makerSay('');
        return liveCheck();
    }).catch(error => makerSay(error.message));
}

// The player's point on the maker's canvas in screen pixels.
function makerPoint(event) {
    const box = makerElement('makerInk').getBoundingClientRect();
    return [Math.floor((event.clientX - box.left) * makerWidth / box.width),
            Math.floor((event.clientY - box.top) * makerHeight / box.height)];
}

function stamp(x, y, radius, value, ink) {
    for (let dy = -radius; dy <= radius; ++dy)
        for (let dx = -radius; dx <= radius; ++dx)
            if (dx * dx + dy * dy <= radius * radius && x + dx >= 0 && y + dy >= 0 && x + dx < makerWidth &&
                y + dy < makerHeight)
                made.mask[(y + dy) * makerWidth + x + dx] = value;
    ink.beginPath();
    ink.arc(x + 0.5, y + 0.5, radius, 0, 2 * Math.PI);
    ink.fill();
}

// The region of colours within the tolerance of the clicked one (each of
// red, green and blue), joined by edges, becomes a target.
function fillFrom(x, y, tolerance) {
    if (!made.background)
        return;
    const d = made.background.data;
    const seed = 4 * (y * makerWidth + x);
    const near = i => Math.abs(d[4 * i] - d[seed]) <= tolerance && Math.abs(d[4 * i + 1] - d[seed + 1]) <= tolerance &&
                      Math.abs(d[4 * i + 2] - d[seed + 2]) <= tolerance;
    const seen = new Uint8Array(makerPixels);
    const stack = [y * makerWidth + x];
    seen[stack[0]] = 1;
    while (stack.length > 0) {
        const i = stack.pop();
        made.mask[i] = 1;
        const px = i % makerWidth;
        for (const j of [px > 0 ? i - 1 : -1, px < makerWidth - 1 ? i + 1 : -1, i - makerWidth, i + makerWidth])
            if (j >= 0 && j < makerPixels && !seen[j] && near(j)) {
                seen[j] = 1;
                stack.push(j);
            }
    }
}

function wireMaker() {
    // Keys typed in the maker (its scene's name) are the maker's, not the
    // game's, whose handlers on the window would take them.
    for (const type of ['keydown', 'keypress', 'keyup'])
        makerElement('maker').addEventListener(type, event => event.stopPropagation());
    // A picture dropped on the maker is its new background, not a scene for
    // the game.
    makerElement('maker').addEventListener('drop', event => {
        event.preventDefault();
        event.stopPropagation();
        document.body.classList.remove('dragging');
        if (event.dataTransfer.files.length > 0)
            takeBackground(event.dataTransfer.files[0]);
    });
    const ink = makerElement('makerInk');
    const context = ink.getContext('2d');
    let stroke = null;
    ink.addEventListener('pointerdown', event => {
        event.preventDefault();
        const [x, y] = makerPoint(event);
        const tool = document.querySelector('input[name=makerTool]:checked').value;
        if (tool === 'fill') {
            remember();
            fillFrom(x, y, Number(makerElement('makerTolerance').value));
            liveCheck();
            return;
        }
        ink.setPointerCapture(event.pointerId);
        if (tool === 'move') {
            stroke = {tool, x: event.clientX, y: event.clientY, shiftX: made.fit.shiftX, shiftY: made.fit.shiftY};
            return;
        }
        remember();
        const radius = Number(makerElement('makerBrush').value);
        context.fillStyle = tool === 'erase' ? 'rgba(255, 255, 255, 0.8)' : 'rgba(0, 200, 0, 0.6)';
        stroke = {tool, x, y, radius, value: tool === 'erase' ? 0 : 1};
        stamp(x, y, radius, stroke.value, context);
    });
    ink.addEventListener('pointermove', event => {
        if (!stroke)
            return;
        if (stroke.tool === 'move') {
            const box = ink.getBoundingClientRect();
            made.fit.shiftX = stroke.shiftX + (event.clientX - stroke.x) * makerWidth / box.width;
            made.fit.shiftY = stroke.shiftY + (event.clientY - stroke.y) * makerHeight / box.height;
            if (made.source) {
                made.background = fitPicture(made.source, made.fit);
                makerElement('makerView').getContext('2d').putImageData(made.background, 0, 0);
            }
            return;
        }
        const [x, y] = makerPoint(event);
        const steps = Math.max(1, Math.ceil(Math.hypot(x - stroke.x, y - stroke.y) / Math.max(1, stroke.radius / 2)));
        for (let s = 1; s <= steps; ++s)
            stamp(Math.round(stroke.x + (x - stroke.x) * s / steps), Math.round(stroke.y + (y - stroke.y) * s / steps),
                  stroke.radius, stroke.value, context);
        stroke.x = x;
        stroke.y = y;
    });
    const strokeEnds = () => {
        if (!stroke)
            return;
        stroke = null;
        liveCheck();
    };
    ink.addEventListener('pointerup', strokeEnds);
    ink.addEventListener('pointercancel', strokeEnds);
    for (const radio of document.querySelectorAll('input[name=makerFit]'))
        radio.addEventListener('change', () => {
            made.fit.mode = radio.value;
            refit();
        });
    makerElement('makerPicture').addEventListener('change', event => {
        if (event.target.files.length > 0)
            takeBackground(event.target.files[0]);
        event.target.value = '';
    });
    makerElement('makerMaskPicture').addEventListener('change', event => {
        if (event.target.files.length > 0)
            takeMask(event.target.files[0]);
        event.target.value = '';
    });
    makerElement('makerShowMask').addEventListener('change', liveCheck);
    makerElement('makerUndo').addEventListener('click', () => {
        if (made.undone.length === 0)
            return;
        made.redone.push(made.mask);
        made.mask = made.undone.pop();
        liveCheck();
    });
    makerElement('makerRedo').addEventListener('click', () => {
        if (made.redone.length === 0)
            return;
        made.undone.push(made.mask);
        made.mask = made.redone.pop();
        liveCheck();
    });
    makerElement('makerClear').addEventListener('click', () => {
        remember();
        made.mask = new Uint8Array(makerPixels);
        liveCheck();
    });
    makerElement('makerPlay').addEventListener('click', () => {
        makerReady().then(m => {
            const written = writeScene(m, backgroundPixels(), maskToPixels(m, made.mask));
            closeMaker();
            document.getElementById('editScene').hidden = false;
            document.getElementById('stage').scrollIntoView({block: 'nearest'});
            giveScene({name: '"' + sceneName() + '" (made here)',
                       files: {'background.bmp': written.background, 'mask.bmp': written.mask}});
        }).catch(error => makerSay(error.message));
    });
    makerElement('makerDownload').addEventListener('click', () => {
        makerReady().then(m => {
            const written = writeScene(m, backgroundPixels(), maskToPixels(m, made.mask));
            const name = sceneName();
            const archive = new JSZip();
            const date = new Date();
            archive.file(name + '/background.bmp', written.background, {date});
            archive.file(name + '/mask.bmp', written.mask, {date});
            return archive.generateAsync({type: 'blob', compression: 'DEFLATE'}).then(blob => {
                const link = document.createElement('a');
                link.href = URL.createObjectURL(blob);
                link.download = name + '.zip';
                document.body.appendChild(link);
                link.click();
                link.remove();
                setTimeout(() => URL.revokeObjectURL(link.href), 60000);
                makerSay('Downloaded ' + name + '.zip: unzip it, and play its folder ' + name +
                         ' with the game, or give the zip to this page.');
            });
        }).catch(error => makerSay(error.message));
    });
    makerElement('makerClose').addEventListener('click', closeMaker);
}

// The scene's folder name: what the player typed, as a file name.
function sceneName() {
    const typed = makerElement('makerName').value.trim().replace(/[\\/:*?"<>|\u0000-\u001f]+/g, '-');
    return typed || 'my-scene';
}

// The maker, shown; from a given scene, its pictures taken as they decode.
function openMaker(scene) {
    if (!makerWired) {
        makerWired = true;
        wireMaker();
    }
    makerElement('maker').hidden = false;
    document.getElementById('editScene').hidden = true;
    const files = scene && scene.files || {};
    const taken = [];
    if (files['background.bmp'])
        taken.push(takeBackground(new File([files['background.bmp']], 'background.bmp')));
    if (files['mask.bmp'])
        taken.push(Promise.all(taken).then(() => takeMask(new File([files['mask.bmp']], 'mask.bmp'))));
    if (taken.length === 0)
        liveCheck();
    makerElement('maker').scrollIntoView({block: 'start'});
    return Promise.all(taken);
}

function closeMaker() {
    makerElement('maker').hidden = true;
}
