// The offline cache: every file of the game is stored at the first visit, and from then
// on the game is served from the cache, so it starts with no network at all. The build
// writes the list of files, each with its SHA-256, and a version made from them; each
// version has a cache of its own.
//
// Every file but the page and the manifest is named by its contents
// (atlas-12.3f9c1ab2.webp, stamp_site.mjs): a name stands for the same bytes in every
// version, so a page gets its own version's files whichever cache holds them, or from
// the host, which keeps the files of older versions.
//
// Updates: the page asks for this file anew at every start. A new version is taken only
// once every file of its list is stored with the bytes the list names; a file the host
// does not have yet, or has only in part (a deploy that is still being copied), fails the
// install, and the next start tries again. Files are taken from where they cost least: a
// cache of another version, then the browser's HTTP cache (what the page fetched as it
// started), then the host. From then on a new start gets the new version, while a page
// that is still running keeps getting the files it names. Older versions' caches are
// removed as a version takes over.
'use strict';

const VERSION = '@VERSION@';
const FILES = @FILES@;
const PREFIX = 'little-sorters-';
const CACHE = PREFIX + VERSION;
// The names that stay the same from version to version: always this version's copy.
const FIXED = new Set(['index.html', 'manifest.webmanifest']);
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

// The file a request names, relative to this worker's folder ('icons/icon-192.1a2b3c4d.png').
const BASE = new URL('./', self.location.href).pathname;
function nameOf(url) {
  try {
    return url.pathname.startsWith(BASE) ? decodeURIComponent(url.pathname.slice(BASE.length)) : '';
  } catch (e) {
    return '';
  }
}

// The response, if it holds the bytes the list names for `name`; null otherwise.
function checked(name, response) {
  if (!response || !response.ok || !FILES[name]) return Promise.resolve(null);
  return response.clone().arrayBuffer()
    .then((bytes) => crypto.subtle.digest('SHA-256', bytes))
    .then((digest) => {
      const hex = Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, '0')).join('');
      return hex === FILES[name] ? response : null;
    }, () => null);
}

const fetched = (name, mode) => fetch(name, { cache: mode }).catch(() => null);

// A response with the bytes of `name`, or null where the host does not have them yet. A
// named-by-contents file may come from any cache or the browser's HTTP cache however old
// (its name is its bytes; they are checked all the same), and from the host only if not;
// the page and the manifest are asked of the host (revalidated).
async function arrival(name) {
  if (FIXED.has(name)) return checked(name, await fetched(name, 'no-cache'));
  return (await checked(name, await caches.match(name))) ||
    (await checked(name, await fetched(name, 'force-cache'))) ||
    // What the HTTP cache held was not it (a copy caught half-written): the host's own.
    checked(name, await fetched(name, 'reload'));
}

// Stores this version whole, or fails naming what is missing; the next try takes what
// arrived from this version's cache or the HTTP cache.
async function storeVersion() {
  const cache = await caches.open(CACHE);
  const wanted = Object.keys(FILES).filter((f) => !LATER.has(f)).concat(ownLanguagePages());
  const missing = [];
  await Promise.all(wanted.map(async (name) => {
    if (await cache.match(name)) return;
    const response = await arrival(name);
    if (response) await cache.put(name, response);
    else missing.push(name);
  }));
  if (missing.length > 0) {
    throw new Error(`version ${VERSION} is not whole on the host yet (${missing.sort().join(', ')}); tried again at the next start`);
  }
}

// A version that is not whole yet is not taken (the worker is dropped; the page sees it
// go, page.js), and the next start tries again.
self.addEventListener('install', (event) => {
  event.waitUntil(storeVersion().then(() => self.skipWaiting()));
});

// The caches of older versions go once a version has taken over, but for the newest of
// them (caches are listed as they were made): the one the pages still open were started
// with, or one that a newer version being stored right now is filling. The removal is
// not part of taking over: it may wait until no worker holds the cache open, and
// Chromium kept the taking over, and with it the next start, waiting on it. A page still
// open on an older version gets what it lacks from the host.
function removeOlderCaches() {
  return caches.keys().then((keys) => {
    const older = keys.filter((k) => k.startsWith(PREFIX) && k !== CACHE);
    return Promise.all(older.slice(0, -1).map((k) => caches.delete(k)));
  });
}

// Taking over tells every open page that this version is there: a page of another
// version takes it when it is back at its main menu.
self.addEventListener('activate', (event) => {
  event.waitUntil(
    self.clients.claim()
      .then(() => self.clients.matchAll({ type: 'window' }))
      .then((pages) => pages.forEach((p) => p.postMessage({ type: 'version', version: VERSION })))
      .then(() => { removeOlderCaches().catch(() => {}); }));
});

// A page has started: one of another version is told that this one is there. A page
// that saw this version stored asks it to take over (again).
self.addEventListener('message', (event) => {
  const data = event.data || {};
  if (data.type === 'take-over') {
    event.waitUntil(self.skipWaiting());
    return;
  }
  if (data.type !== 'started') return;
  const source = event.source;
  if (source && typeof data.version === 'string' && data.version !== VERSION) {
    source.postMessage({ type: 'version', version: VERSION });
  }
});

// Another language's texts, fetched once the player chose it, are kept from then on, if
// they are this version's.
function keepLater(name, response) {
  return checked(name, response).then((ok) => ok && caches.open(CACHE).then((cache) => cache.put(name, ok)));
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  const name = nameOf(url);
  // A start gets the newest version's page, whatever options it opens with (?events=1);
  // a name that stays the same, this version's copy; any other name, whichever version's
  // cache has it: the same bytes.
  const lookup = request.mode === 'navigate' ? caches.match('index.html', { cacheName: CACHE })
    : FIXED.has(name) ? caches.match(name, { cacheName: CACHE })
      : caches.match(request, { ignoreSearch: true });
  event.respondWith(lookup.then((hit) => hit || fetch(request).then((response) => {
    if (response.ok && LATER.has(name)) keepLater(name, response.clone()).catch(() => {});
    return response;
  })));
});
