// The offline cache: every file of the game is stored at the first visit, and from then
// on the game is served from the cache, so it starts with no network at all. The build
// writes the list of files and a version made from their contents; a new build gets a
// new cache, and the old one is removed once the new worker takes over.
'use strict';

const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = 'little-sorters-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(CACHE)
      // cache: 'reload' skips the browser's HTTP cache, so the stored files are this build's.
      .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' }))))
      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(
        keys.filter((k) => k.startsWith('little-sorters-') && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // Pages open with options (?events=1); the stored page is the same file.
  const lookup = request.mode === 'navigate' ? caches.match('index.html', { cacheName: CACHE })
                                             : caches.match(request, { cacheName: CACHE, ignoreSearch: true });
  event.respondWith(lookup.then((hit) => hit || fetch(request)));
});
