// The page painter's side in the page (page_painter.cpp): the canvas gets the
// shown frame's rectangles, each converted from the screen's 0xAARRGGBB to
// the canvas's RGBA, opaque, and put as a picture of its own size at its
// place. Linked into the game for the page with --js-library.
mergeInto(LibraryManager.library, {
    // What the painter keeps between presents: where the shown frame is, so
    // the canvas can be painted again between the window's passes.
    $pageCanvas: {
        pixels: 0, // the shown frame's first pixel in the module's memory; 0 while no window is open
        width: 0,
        height: 0,
        listening: false, // the page's events that make the canvas stale are watched

        put: function(x, y, w, h) {
            if (w <= 0 || h <= 0)
                return;
            const picture = new ImageData(w, h);
            const to = new Uint32Array(picture.data.buffer);
            const first = pageCanvas.pixels >> 2;
            for (let row = 0; row < h; ++row) {
                let from = first + (y + row) * pageCanvas.width + x;
                for (let i = row * w, end = i + w; i < end; ++i, ++from) {
                    const p = HEAPU32[from];
                    to[i] = 0xFF000000 | (p & 0xFF) << 16 | p & 0xFF00 | p >>> 16 & 0xFF;
                }
            }
            Module['canvas'].getContext('2d').putImageData(picture, x, y);
        },

        // The canvas lost its pixels (its 2D context was lost and is back) or
        // may have while the page was out of view: the shown frame, whole.
        repaint: function() {
            if (pageCanvas.pixels !== 0 && document.visibilityState === 'visible')
                pageCanvas.put(0, 0, pageCanvas.width, pageCanvas.height);
        },

        // What the window believes the canvas shows, as the canvas's RGBA:
        // for the page's tests, which compare it with the canvas.
        shown: function() {
            const rgba = new Uint8ClampedArray(pageCanvas.width * pageCanvas.height * 4);
            const to = new Uint32Array(rgba.buffer);
            const first = pageCanvas.pixels >> 2;
            for (let i = 0; i < to.length; ++i) {
                const p = HEAPU32[first + i];
                to[i] = 0xFF000000 | (p & 0xFF) << 16 | p & 0xFF00 | p >>> 16 & 0xFF;
            }
            return {width: pageCanvas.width, height: pageCanvas.height, rgba: rgba};
        },
    },

    // Puts count rectangles (x, y, w, h each, at rects) of the shown frame
    // (width x height pixels at pixels) on the canvas.
    pageCanvasPut__deps: ['$pageCanvas'],
    pageCanvasPut: function(pixels, width, height, rects, count) {
        pageCanvas.pixels = pixels;
        pageCanvas.width = width;
        pageCanvas.height = height;
        if (!pageCanvas.listening) {
            pageCanvas.listening = true;
            Module['canvas'].addEventListener('contextrestored', pageCanvas.repaint);
            document.addEventListener('visibilitychange', pageCanvas.repaint);
            Module['shownFrame'] = pageCanvas.shown;
        }
        for (let r = rects >> 2, end = r + 4 * count; r < end; r += 4)
            pageCanvas.put(HEAP32[r], HEAP32[r + 1], HEAP32[r + 2], HEAP32[r + 3]);
    },

    // The window closed: its frame is no more to paint again or to read.
    pageCanvasClosed__deps: ['$pageCanvas'],
    pageCanvasClosed: function() {
        pageCanvas.pixels = 0;
        pageCanvas.width = pageCanvas.height = 0;
    },
});
