// The offline cache: every file of the game is stored at the first visit, and from then
// on the game is served from the cache, so it starts with no network at all. The build
// writes the list of files and a version made from their contents; each version has a
// cache of its own.
//
// Updates: the page asks for this file anew at every start. A new version is stored
// whole in its own cache before it takes over; from then on a new start gets the new
// version, while a page that is still running keeps getting the files of the version it
// started with, since it asks for each file with its version (?v=...): never a mix of
// old and new files. An old version's cache is removed at a start when no other page of
// the game is open.
'use strict';

const VERSION = '@VERSION@';
const FILES = @FILES@;
const PREFIX = 'little-sorters-';
const CACHE = PREFIX + VERSION;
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

// Taking over tells every open page that this version is there: a page of another
// version takes it when it is back at its main menu.
self.addEventListener('activate', (event) => {
  event.waitUntil(
    self.clients.claim()
      .then(() => self.clients.matchAll({ type: 'window' }))
      .then((pages) => pages.forEach((p) => p.postMessage({ type: 'version', version: VERSION }))));
});

// A page has started: with no other page open, only its version and this one are kept.
self.addEventListener('message', (event) => {
  const data = event.data || {};
  if (data.type !== 'started') return;
  const source = event.source;
  if (source && typeof data.version === 'string' && data.version !== VERSION) {
    source.postMessage({ type: 'version', version: VERSION });
  }
  event.waitUntil(
    self.clients.matchAll({ type: 'window', includeUncontrolled: true }).then((pages) => {
      if (pages.length > 1) return undefined;
      const keep = [CACHE, PREFIX + data.version];
      return caches.keys().then((keys) => Promise.all(
        keys.filter((k) => k.startsWith(PREFIX) && !keep.includes(k)).map((k) => caches.delete(k))));
    }));
});

function versionOf(url) {
  const v = url.searchParams.get('v');
  return v && /^[0-9a-f]{16}$/.test(v) ? v : VERSION;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  // A start gets the newest version's page, whatever options it opens with (?events=1).
  const cacheName = PREFIX + versionOf(url);
  const lookup = request.mode === 'navigate'
    ? caches.match('index.html', { cacheName: CACHE })
    : caches.match(request, { cacheName, ignoreSearch: true });
  const file = url.pathname.split('/').pop();
  event.respondWith(lookup.then((hit) => hit || fetch(request).then((response) => {
    // Another language's texts, fetched once the player chose it, are kept from then on.
    if (response.ok && LATER.has(file)) {
      const copy = response.clone();
      caches.open(cacheName).then((cache) => cache.put(request, copy));
    }
    return response;
  })));
});
