// The page's service worker:
// - gives every response of the game's own host the two headers that make
//   the page cross-origin isolated, which a browser requires before it lets a
//   page run threads, for hosts that cannot send them themselves;
// - keeps the page's files for playing offline: those the page loads as they
//   pass, the rest of the list once a game runs; it answers from the network
//   while there is one (so a new version shows on the visit after it is
//   published), from the kept copies when there is none.
// tools/package-web.sh writes in the version (a hash of the page's files)
// and the list of them; a new version is a new worker, which keeps its files
// in a cache of its own name and drops the old one.
'use strict';

const version = 'unpackaged';
const files = [];
const cacheName = 'orvanel-' + version;

self.addEventListener('install', () => self.skipWaiting());

// The listed files not kept yet, each on its own: the page asks for this once
// a game runs, after loading what the game needs itself (which the fetches
// below keep), so that nothing here slows the game's first picture.
function keepTheRest() {
    return caches.open(cacheName).then(cache => Promise.all(files.map(file => cache.match(file).then(
        kept => kept || cache.add(new Request(file, {cache: 'no-cache'})).catch(() => {})))));
}

self.addEventListener('message', event => {
    if (event.data === 'keep')
        event.waitUntil(keepTheRest());
});

// A newer version's cache beside this worker's: this worker is on its way out.
function outdated(names) {
    return names.some(name => name.startsWith('orvanel-') && name !== cacheName);
}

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

// A copy of the network's answer, unless the host says the one kept is the
// same.
function keep(request, response) {
    const same = (a, b) => Boolean(a.headers.get('etag') || a.headers.get('last-modified')) &&
        ['etag', 'last-modified', 'content-length'].every(name => a.headers.get(name) === b.headers.get(name));
    return caches.keys()
        .then(names => outdated(names) ? null : caches.open(cacheName).then(cache => cache.match(request).then(
            kept => kept && same(kept, response) ? null : cache.put(request, response))))
        .catch(() => {});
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
        if (response.status === 200 && response.type === 'basic')
            event.waitUntil(keep(request, response.clone()));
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
