// What the browser tests share: a static server for build-web/site, Debian's chromium
// driven by playwright-core, touch input through the DevTools protocol, the game's
// events (the page keeps them with ?events=1), the game's own clock (frames and game
// time, so that a test waits for the game rather than for the wall clock) and the
// world-to-screen mapping of the game's camera, so that a test touches the objects
// where the scene files put them.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { serve } from '../serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
export const root = resolve(here, '../../..');
export const site = process.env.WEB_SITE_DIR || join(root, 'build-web/site');
export const outputDir = process.env.WEB_TEST_OUTPUT || join(root, 'build-web/test-output');

// playwright-core lives in the cache that scripts/web-env.sh fills, not in the checkout.
function loadPlaywright() {
  const modules = process.env.WEB_NODE_MODULES;
  const candidates = [modules && join(modules, 'package.json'), join(here, 'package.json')].filter(Boolean);
  for (const c of candidates) {
    try {
      return createRequire(c)('playwright-core');
    } catch (e) { /* try the next place */ }
  }
  throw new Error('playwright-core not found: run scripts/web-test.sh (it installs it)');
}
const { chromium } = loadPlaywright();

// The names a built site gives its files, by their plain names: {'atlas-0.webp':
// 'atlas-0.3f9c1ab2.webp', ...} (the table the build writes into its page).
export function siteNames(dir = site) {
  const m = /<script type="application\/json" id="game-files">(.*?)<\/script>/s.exec(readFileSync(join(dir, 'index.html'), 'utf8'));
  if (!m) throw new Error(`${join(dir, 'index.html')}: no table of file names`);
  return JSON.parse(m[1]);
}

// A file's plain name, without the hash of its contents: 'atlas-0.3f9c1ab2.webp' ->
// 'atlas-0.webp'.
export function plainName(name) {
  return String(name).replace(/\.[0-9a-f]{8}(\.[^./]+)$/, '$1');
}

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch (e) { /* next */ }
  }
  throw new Error('chromium not found on PATH');
}

// A server and a browser for one test file; close() stops both. `serviceWorkers: 'block'`
// keeps the offline cache out, so that a test's routes see every request of the page;
// `siteDir` serves another copy of the site; `locale` ('de-DE') is the browser's language.
export async function start({ serviceWorkers = 'allow', siteDir = site, locale = undefined } = {}) {
  const server = await serve(siteDir, { port: 0 });
  const base = `http://127.0.0.1:${server.address().port}/`;
  const profile = mkdtempSync(join(tmpdir(), 'little-sorters-chromium-'));
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--use-gl=angle', '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
    // Sound waits for a gesture, as on a phone; the tests check that the page unlocks it.
    '--autoplay-policy=user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(),
    headless: true,
    args,
    viewport: { width: 1280, height: 720 },
    hasTouch: true,
    serviceWorkers,
    ...(locale ? { locale } : {}),
    // Playwright lets pages play sound without a gesture by default; a phone does not.
    ignoreDefaultArgs: ['--autoplay-policy=no-user-gesture-required'],
  });
  let serverOpen = true;
  return {
    base,
    context: browser,
    // Stops the server (the offline test goes on without it).
    async stopServer() {
      if (!serverOpen) return;
      serverOpen = false;
      server.closeAllConnections?.();
      await new Promise((ok) => server.close(ok));
    },
    async close() {
      await browser.close().catch(() => {});
      if (serverOpen) await this.stopServer();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Opens the game with its events kept; resolves once the first scene is running.
// `viewport` ({width, height}) sizes the page before it loads, as a phone or tablet would;
// `userAgent` (with `maxTouchPoints`) makes the page see another kind of device.
export async function openGame(ctx, query = '', { viewport, userAgent = null, maxTouchPoints = 0 } = {}) {
  const page = ctx.context.pages()[0] && ctx.context.pages()[0].url() === 'about:blank'
    ? ctx.context.pages()[0] : await ctx.context.newPage();
  page.on('pageerror', (e) => console.error('page error:', e.message));
  if (viewport) await page.setViewportSize(viewport);
  if (userAgent) {
    const session = await cdp(page);
    await session.send('Emulation.setUserAgentOverride', { userAgent });
    if (maxTouchPoints) await session.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints });
  }
  await page.goto(`${ctx.base}index.html?events=1&fullscreen=0${query}`);
  await waitForEvent(page, (e) => e.event === 'scene');
  return page;
}

const pollMs = 25;
const pause = (ms) => new Promise((ok) => setTimeout(ok, ms));

// Waits until an event matching `match` has arrived (counting from index `from`).
export async function waitForEvent(page, match, { from = 0, timeout = 15000 } = {}) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const events = await page.evaluate(() => window.gameEvents || []);
    const hit = events.slice(from).find(match);
    if (hit) return hit;
    if (Date.now() > deadline) {
      const tail = events.slice(-12).map((e) => JSON.stringify(e)).join('\n  ');
      throw new Error(`no matching event within ${timeout} ms; last events:\n  ${tail}`);
    }
    await pause(pollMs);
  }
}

// Waits until `check()` (run here, in node) resolves to true; `what` names it if it never does.
export async function until(check, what, { timeout = 10000 } = {}) {
  const deadline = Date.now() + timeout;
  for (;;) {
    if (await check()) return;
    if (Date.now() > deadline) throw new Error(`${what}: not within ${timeout} ms`);
    await pause(pollMs);
  }
}

// The game's clock as the program leaves it after each frame: the frames run so far
// (they go on while the page is hidden, the game time does not) and the game time in
// seconds. Zero before the first frame.
export async function gameClock(page) {
  return page.evaluate(() => {
    const c = (window.Module && window.Module.gameClock) || {};
    return { frames: c.frames || 0, time: c.time || 0 };
  });
}

// Waits until the game has run `n` more frames.
export async function frames(page, n = 1, { timeout = 10000 } = {}) {
  const { frames: now } = await gameClock(page);
  await page.waitForFunction((target) => ((window.Module && window.Module.gameClock) || {}).frames >= target,
    now + n, { timeout, polling: 'raf' });
}

// Waits until `seconds` more of game time have passed.
export async function gameSeconds(page, seconds, { timeout = 15000 } = {}) {
  const { time: now } = await gameClock(page);
  await page.waitForFunction((target) => ((window.Module && window.Module.gameClock) || {}).time >= target,
    now + seconds, { timeout, polling: 'raf' });
}

export async function eventCount(page) {
  return page.evaluate(() => (window.gameEvents || []).length);
}

export async function events(page, from = 0) {
  return page.evaluate((f) => (window.gameEvents || []).slice(f), from);
}

// The game's camera: the design area (x in [-8.9, 8.9], y in [-5, 5]) whole and
// centred in the canvas, as large as it fits. World point -> page CSS pixels.
export async function toScreen(page, [x, y]) {
  const box = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  const scale = Math.min(box.width / 17.8, box.height / 10);
  return { x: box.left + box.width / 2 + x * scale, y: box.top + box.height / 2 - y * scale };
}

// Touch through the DevTools protocol: real touch events, as a finger makes them.
async function cdp(page) {
  if (!page._touchSession) page._touchSession = await page.context().newCDPSession(page);
  return page._touchSession;
}
async function touch(page, type, points) {
  const session = await cdp(page);
  await session.send('Input.dispatchTouchEvent', {
    type,
    touchPoints: points.map((p) => ({ x: p.x, y: p.y, id: p.id ?? 0, radiusX: 4, radiusY: 4, force: 1 })),
  });
}

// One finger down at a world point.
export async function fingerDown(page, at, id = 0) {
  const p = await toScreen(page, at);
  await touch(page, 'touchStart', [{ ...p, id }]);
  return p;
}

// A tap with one finger at a world point, held for a few of the game's frames as a
// child's finger is; resolves once the game has had a frame after the release.
export async function tap(page, at) {
  const p = await fingerDown(page, at);
  await frames(page, 2);
  await touch(page, 'touchEnd', []);
  await frames(page, 1);
  return p;
}

// A touch drag through world points, `steps` moves between each two, each seen by a
// frame of the game; resolves once the game has had a frame after the release.
export async function drag(page, points, { steps = 8 } = {}) {
  const screen = [];
  for (const w of points) screen.push(await toScreen(page, w));
  await touch(page, 'touchStart', [screen[0]]);
  await frames(page, 2);
  for (let i = 1; i < screen.length; i++) {
    const a = screen[i - 1], b = screen[i];
    for (let s = 1; s <= steps; s++) {
      await touch(page, 'touchMove', [{ x: a.x + ((b.x - a.x) * s) / steps, y: a.y + ((b.y - a.y) * s) / steps }]);
      await frames(page, 1);
    }
  }
  await frames(page, 2);
  await touch(page, 'touchEnd', []);
  await frames(page, 1);
}

export { touch };

// Taps the star and answers the question it shows first in a game started with `seed`
// (the game's own draw, see firstQuestion), then the way on to the store, which opens a
// window (window.open, replaced by a test's init script that records it in
// window.openedWindows). Returns what was opened.
export async function openStorePage(page, seed = 3) {
  const question = firstQuestion(seed, 1);
  await tap(page, starAt);
  for (const key of question.keys) await tap(page, key);
  await tap(page, question.way);
  return page.evaluate(() => window.openedWindows);
}

// Where the main menu's star (the information button that leads to the store) sits.
export const starAt = [6.4, -3.4];

// A scene file of the game, as the build packed it.
export function scene(name) {
  return JSON.parse(readFileSync(join(root, 'content/scenes', `${name}.json`), 'utf8'));
}

// An object of a scene file as the game makes it where it is an instance of a prefab
// ({"prefab": NAME, ...}): the prefab's object with the instance's keys over it (enough
// for names, places and children; the game merges component blocks key by key).
export function madeObject(o) {
  if (!o.prefab) return o;
  const made = { ...JSON.parse(readFileSync(join(root, 'content/prefabs', `${o.prefab}.json`), 'utf8')), ...o };
  delete made.prefab;
  return made;
}

// Objects of a scene file with their world positions (children add their parent's).
export function scenePositions(name) {
  const out = new Map();
  const walk = (made, base) => {
    const o = madeObject(made);
    const p = o.position || [0, 0];
    const at = [base[0] + p[0], base[1] + p[1]];
    if (o.name && !out.has(o.name)) out.set(o.name, { ...o, at });
    for (const c of o.children || []) walk(c, at);
  };
  for (const o of scene(name).objects) walk(o, [0, 0]);
  return out;
}

// The grown-up question that the main menu's information button (`button` 0) or its
// store button (1) shows first in a game started with `seed`, and the digits it wants:
// the game's own draw, asked of the native game-sim that the web build makes beside the
// site. { panel, answer, keys: world points of the digit keys to tap, way: the way on }.
export function firstQuestion(seed, button = 0) {
  const objects = scene('main_menu').objects;
  const opener = objects.filter((o) => o.name === 'button_info')[button];
  const panels = opener.behaviours.find((b) => b.class === 'MainMenu').objects;
  const words = ['word_1', 'word_2', 'word_3'];
  const script = ['frames 2', `tap name=button_info[${button}]`, 'frames 1', ...panels.map((p) => `dump name=${p}`),
    ...words.map((w) => `dump name=${w}`)];
  const out = execFileSync(join(site, '..', 'native', 'game-sim'),
    ['--content', join(root, 'content'), '--seed', String(seed), '--locale', 'en', '-'], { input: `${script.join('\n')}\n`, encoding: 'utf8' });
  const dumps = out.split('\n').filter((l) => l.includes('"dump"')).map((l) => JSON.parse(l).objects);
  const shown = dumps.slice(0, panels.length).map((o) => o[0]).filter((o) => o.active).map((o) => o.name);
  if (shown.length !== 1) throw new Error(`seed ${seed}: the question shown is not clear (${shown})`);
  const panel = objects.find((o) => o.name === shown[0]);
  const question = panel.behaviours.find((b) => b.class === 'GateQuestion');
  // The digits asked, left to right: each word's sprite is digit_word_D (game-sim draws
  // English texts, written from the left).
  const answer = dumps.slice(panels.length).map((matches) => matches.find((o) => o.parent === panel.name).sprite)
    .map((sprite) => sprite.replace('digit_word_', '')).join('');
  const places = new Map();
  const walk = (made, base) => {
    const o = madeObject(made);
    const at = [base[0] + (o.position || [0, 0])[0], base[1] + (o.position || [0, 0])[1]];
    places.set(o.name, at);
    for (const c of o.children || []) walk(c, at);
  };
  walk(panel, [0, 0]);
  return {
    panel: panel.name,
    answer,
    keys: [...answer].map((d) => places.get(`key_${d}`)),
    way: places.get(question.unlock.replace('./', '')),
  };
}

// Saves a screenshot into the test output folder; returns its path.
export async function screenshot(page, name) {
  mkdirSync(outputDir, { recursive: true });
  const path = join(outputDir, name);
  await page.screenshot({ path });
  return path;
}

// How many distinct colours (of 32 levels a channel) a screenshot shows in `area`
// ({x, y, w, h} in its pixels; the whole picture when absent), looking at every `step`th
// pixel.
export async function distinctColours(page, png, area = null, step = 1) {
  return page.evaluate(async ({ data, area, step }) => {
    const img = new Image();
    img.src = `data:image/png;base64,${data}`;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const r = area || { x: 0, y: 0, w: c.width, h: c.height };
    const px = g.getImageData(r.x, r.y, r.w, r.h).data;
    const seen = new Set();
    for (let i = 0; i < px.length; i += 4 * step) seen.add(((px[i] >> 3) << 10) | ((px[i + 1] >> 3) << 5) | (px[i + 2] >> 3));
    return seen.size;
  }, { data: png.toString('base64'), area, step });
}

// How many distinct colours the page shows: a blank or single-colour canvas has one or
// two, a drawn scene hundreds.
export async function colourCount(page) {
  return distinctColours(page, await page.screenshot(), null, 4);
}

// The state of the page's audio context ('suspended', 'running', ...), or null.
export async function audioState(page) {
  return page.evaluate(() => {
    const ctx = window.Module && window.Module.gameAudioContext && window.Module.gameAudioContext();
    return ctx ? ctx.state : null;
  });
}
