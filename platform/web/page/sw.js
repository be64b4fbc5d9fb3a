// The offline cache: every file of the game is stored at the first visit, and from then
// on the game is served from the cache, so it starts with no network at all. The build
// writes the list of files and a version made from their contents; a new build gets a
// new cache, and the old one is removed once the new worker takes over.
'use strict';

const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = 'little-sorters-' + VERSION;
// The pages of the grown-ups' texts by language: only the browser's own is stored at the
// first visit (English where the game has none of its languages); another is stored when
// the game first fetches it, after the player chose that language.
const LANGUAGE_PAGES = @LANGUAGE_PAGES@;

function ownLanguagePages() {
  for (const tag of self.navigator.languages || []) {
    const [language, region] = tag.split('-');
    const exact = region ? `${language.toLowerCase()}_${region.toUpperCase()}` : '';
    if (LANGUAGE_PAGES[exact]) return LANGUAGE_PAGES[exact];
    if (LANGUAGE_PAGES[language.toLowerCase()]) return LANGUAGE_PAGES[language.toLowerCase()];
  }
  return LANGUAGE_PAGES.en || [];
}
const LATER = new Set(Object.values(LANGUAGE_PAGES).flat());

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(CACHE)
      // cache: 'reload' skips the browser's HTTP cache, so the stored files are this build's.
      .then((cache) => cache.addAll(FILES.concat(ownLanguagePages()).map((f) => new Request(f, { cache: 'reload' }))))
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
  const file = new URL(request.url).pathname.split('/').pop();
  event.respondWith(lookup.then((hit) => hit || fetch(request).then((response) => {
    if (response.ok && LATER.has(file)) {
      const copy = response.clone();
      caches.open(CACHE).then((cache) => cache.put(request, copy));
    }
    return response;
  })));
});
