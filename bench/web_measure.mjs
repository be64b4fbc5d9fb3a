// Measures the web build for scripts/bench.sh and prints one JSON object:
//
//   compression        how the sizes below are compressed ("brotli": quality 11, as a
//                      static host would serve them)
//   wasm_bytes         the WebAssembly file, raw
//   total_bytes        every file of the site, compressed
//   first_frame_ms     per cold start (a fresh browser profile each): from navigation to
//                      the first frame after the game's first scene began (the next
//                      animation frame), in headless Chromium on localhost
//   first_frame_bytes  the files the page had fetched by then (and the first atlas page,
//                      which its worker fetches for that frame), compressed
//   first_frame_files  ... which ones
//   heap_peak_bytes    the WebAssembly memory after the menus, the chooser and the first
//                      level of every chain (the memory only grows)
//   browser_missing    why the browser figures are missing, when they are
//
//   node bench/web_measure.mjs SITE_DIR
//
// The browser comes from the web tests' harness (platform/web/tests/harness.mjs): Debian's
// chromium driven by playwright-core from the cache that scripts/web-env.sh fills
// (WEB_NODE_MODULES).
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join, relative, resolve, sep } from 'node:path';
import { brotliCompressSync, constants } from 'node:zlib';

import { waitForFirstFrame, watchFirstFrame } from './web_first_frame.mjs';

const site = resolve(process.argv[2] || 'build-web/site');
const COLD_STARTS = 5;

function files(dir) {
  const out = [];
  for (const name of readdirSync(dir)) {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) out.push(...files(path));
    else if (!/\.(br|gz)$/.test(name)) out.push(path);  // the build's compressed copies
  }
  return out;
}

const result = { compression: 'brotli' };
const compressed = new Map();  // path within the site, with forward slashes -> bytes
for (const path of files(site)) {
  const rel = relative(site, path).split(sep).join('/');
  const bytes = brotliCompressSync(readFileSync(path), { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
  compressed.set(rel, bytes);
  if (rel.endsWith('.wasm')) result.wasm_bytes = (result.wasm_bytes || 0) + statSync(path).size;
}
result.total_bytes = [...compressed.values()].reduce((a, b) => a + b, 0);

function print() {
  process.stdout.write(`${JSON.stringify(result)}\n`);
}

let h;
try {
  process.env.WEB_SITE_DIR = site;
  h = await import('../platform/web/tests/harness.mjs');
} catch (e) {
  result.browser_missing = `no browser driver (${String(e.message || e).split('\n')[0]})`;
  print();
  process.exit(0);
}

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

async function heapBytes(page) {
  return page.evaluate(() => (window.Module && window.Module.HEAP8 ? window.Module.HEAP8.buffer.byteLength : 0));
}

// A finger's tap at a world point, through the DevTools protocol (real touch events),
// held for about four frames of 60 per second.
async function tap(page, session, at) {
  const p = await h.toScreen(page, at);
  const point = { x: p.x, y: p.y, id: 0, radiusX: 4, radiusY: 4, force: 1 };
  await session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
  await sleep(70);
  await session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await sleep(70);
}

// Menu -> chooser -> the first level of each chain -> home to the menu, and so on.
async function tour(page) {
  const session = await page.context().newCDPSession(page);
  const menu = h.scenePositions('main_menu');
  const chooser = h.scenePositions('choose');
  const start = menu.get('button_start').at;
  let peak = await heapBytes(page);
  const next = async (from) => {
    const e = await h.waitForEvent(page, (ev) => ev.event === 'scene', { from, timeout: 15000 });
    await sleep(300);
    peak = Math.max(peak, await heapBytes(page));
    return e;
  };
  for (const button of ['FruitLevel', 'PizzaLevel', 'ToysLevel', 'AnimalEat', 'AnimalHouseLevel', 'Winter']) {
    let from = await h.eventCount(page);
    await tap(page, session, start);
    await next(from);  // the chooser
    from = await h.eventCount(page);
    await tap(page, session, chooser.get(button).at);
    await next(from);  // the level
    const home = [-8, 4.1];  // every level's home button (content/prefabs/home_button.json)
    from = await h.eventCount(page);
    await tap(page, session, home);
    await next(from);  // the menu again
  }
  return peak;
}

const times = [];
try {
  for (let run = 0; run < COLD_STARTS; run++) {
    const ctx = await h.start();
    try {
      const page = await ctx.context.newPage();
      await page.addInitScript(watchFirstFrame);
      await page.goto(`${ctx.base}index.html?events=1&fullscreen=0`);
      await waitForFirstFrame(page);
      const seen = await page.evaluate(() => {
        const t = window.firstFrameAt;
        const entries = [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')];
        return { t, urls: entries.filter((e) => e.responseEnd > 0 && e.responseEnd <= t).map((e) => e.name) };
      });
      // The first atlas page is fetched by the page's decoding worker, which the page's own
      // resource timing does not list; the first frame is drawn only once it is there.
      seen.urls.push(new URL(h.siteNames(site)['atlas-0.webp'], page.url()).href);
      times.push(Math.round(seen.t * 10) / 10);
      if (run === 0) {
        const fetched = [...new Set(seen.urls.map((u) => {
          const path = decodeURIComponent(new URL(u).pathname).replace(/^\//, '');
          return path === '' ? 'index.html' : path;
        }))].filter((p) => compressed.has(p)).sort();
        result.first_frame_files = fetched;
        result.first_frame_bytes = fetched.reduce((a, p) => a + compressed.get(p), 0);
        result.heap_peak_bytes = await tour(page);
      }
    } finally {
      await ctx.close();
    }
  }
  result.first_frame_ms = times;
} catch (e) {
  process.stderr.write(`${e.stack || e}\n`);
  if (times.length) result.first_frame_ms = times;
  result.browser_missing = `the browser run failed (${String(e.message || e).split('\n')[0]})`;
}
print();
