// The page's service worker:
// - gives every response of the game's own host the two headers that make
//   the page cross-origin isolated, which a browser requires before it lets a
//   page run threads, for hosts that cannot send them themselves;
// - keeps the page's files for playing offline, once a game runs; it answers
//   from the network while there is one (so a new version shows on the visit
//   after it is published), from the kept copies when there is none.
// tools/package-web.sh writes in the version (a hash of the page's files)
// and the list of them; a new version is a new worker, which keeps its files
// in a cache of its own name and drops the old one.
'use strict';

const version = 'unpackaged';
const files = [];
const cacheName = 'orvanel-' + version;

self.addEventListener('install', () => self.skipWaiting());

// The listed files not kept yet, each on its own: the page asks for this once
// a game runs, when the browser's cache holds what the game loaded (checked
// with the host, not fetched again), so that nothing here slows the game's
// first picture.
function keepTheRest() {
    return caches.keys().then(names => {
        if (names.some(name => name.startsWith('orvanel-') && name !== cacheName))
            return undefined; // a newer version has taken over
        return caches.open(cacheName).then(cache => Promise.all(files.map(file => cache.match(file).then(
            kept => kept || cache.add(new Request(file, {cache: 'no-cache'})).catch(() => {})))));
    });
}

self.addEventListener('message', event => {
    if (event.data === 'keep')
        event.waitUntil(keepTheRest());
});

// The old versions' caches dropped; where there were some, a page played
// before is open or comes back: the new version's files kept at once.
self.addEventListener('activate', event => event.waitUntil(caches.keys().then(names => {
    const old = names.filter(name => name.startsWith('orvanel-') && name !== cacheName);
    return Promise.all(old.map(name => caches.delete(name)))
        .then(() => self.clients.claim())
        .then(() => old.length ? keepTheRest() : undefined);
})));

function isolated(response) {
    if (response.status === 0)
        return response;
    const headers = new Headers(response.headers);
    headers.set('Cross-Origin-Opener-Policy', 'same-origin');
    headers.set('Cross-Origin-Embedder-Policy', 'require-corp');
    return new Response(response.body, {status: response.status, statusText: response.statusText, headers});
}

// The network's answer; without a network, the kept one (the page itself for
// the folder's address). The browser's own cache is asked to check with the
// host, so a version just published is the one played, whatever freshness a
// host without caching headers leaves the browser to guess.
function fromNetworkOrKept(request) {
    if (request.method !== 'GET')
        return fetch(request);
    return fetch(request, {cache: 'no-cache'}).catch(failure => caches.open(cacheName)
        .then(cache => cache.match(request, {ignoreSearch: true})
            .then(kept => kept || (request.mode === 'navigate' ? cache.match('./') : undefined)))
        .then(kept => {
            if (!kept)
                throw failure;
            return kept;
        }));
}

self.addEventListener('fetch', event => {
    const request = event.request;
    if (new URL(request.url).origin !== self.location.origin)
        return;
    if (request.cache === 'only-if-cached' && request.mode !== 'same-origin')
        return;
    event.respondWith(fromNetworkOrKept(request).then(isolated));
});
