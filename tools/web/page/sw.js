// The page's service worker:
// - gives every response of the game's own host the two headers that make
//   the page cross-origin isolated, which a browser requires before it lets a
//   page run threads, for hosts that cannot send them themselves;
// - keeps the game's files for playing offline: from the network while there
//   is one (so a new version shows on the visit after it is published), from
//   the kept copies when there is none.
// tools/package-web.sh writes in the version (a hash of the page's files)
// and the files; a new version is a new worker, which keeps its files in a
// cache of its own name and drops the old one.
'use strict';

const version = 'unpackaged';
const files = [];
const cacheName = 'orvanel-' + version;

self.addEventListener('install', event => {
    self.skipWaiting();
    // Each file on its own: one that cannot be had now is kept when the page
    // loads it, and the worker's headers are never held up by it.
    event.waitUntil(caches.open(cacheName).then(cache => Promise.all(files.map(
        file => cache.add(new Request(file, {cache: 'no-cache'})).catch(() => {})))));
});

self.addEventListener('activate', event => event.waitUntil(
    caches.keys()
        .then(names => Promise.all(names.filter(name => name.startsWith('orvanel-') && name !== cacheName)
                                        .map(name => caches.delete(name))))
        .then(() => self.clients.claim())));

function isolated(response) {
    if (response.status === 0)
        return response;
    const headers = new Headers(response.headers);
    headers.set('Cross-Origin-Opener-Policy', 'same-origin');
    headers.set('Cross-Origin-Embedder-Policy', 'require-corp');
    return new Response(response.body, {status: response.status, statusText: response.statusText, headers});
}

// The network's answer, kept; without a network, the kept one (the page
// itself for the folder's address). The browser's own cache is asked to check
// with the host, so a version just published is the one played, whatever
// freshness a host without caching headers leaves the browser to guess.
function fromNetworkOrKept(event) {
    const request = event.request;
    if (request.method !== 'GET')
        return fetch(request);
    return fetch(request, {cache: 'no-cache'}).then(response => {
        if (response.status === 200 && response.type === 'basic') {
            const copy = response.clone();
            event.waitUntil(caches.open(cacheName).then(cache => cache.put(request, copy)).catch(() => {}));
        }
        return response;
    }, failure => caches.open(cacheName)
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
    event.respondWith(fromNetworkOrKept(event).then(isolated));
});
