// The atlas pages in the browser: the first one (what the main menu shows at its start)
// comes before the first frame, the others (the menu's hidden gate first) right after
// it, as WebP files beside the page, fetched and decoded by a worker. A level entered
// straight after start shows all its pictures; a page that arrives late is drawn once it
// is there; a page that cannot be had is one warning naming the file, and the game plays
// on. Of the pages of the grown-ups' texts only the browser's language's is fetched.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, afterEach, describe, it } from 'node:test';

import * as h from './harness.mjs';

const menu = h.scenePositions('main_menu');
const chooser = h.scenePositions('choose');
const atlas = JSON.parse(readFileSync(join(h.site, '..', 'native', 'assets', 'atlas.json'), 'utf8'));
const pageOf = (sprite) => atlas.sprites[sprite].page;

// The objects of a scene that show a sprite, with their pages.
function pictures(name) {
  return [...h.scenePositions(name).values()]
    .filter((o) => o.sprite && o.sprite.sprite && atlas.sprites[o.sprite.sprite])
    .map((o) => ({ name: o.name, at: o.at, page: pageOf(o.sprite.sprite) }));
}

// The main menu's objects that show a sprite, with whether each is shown when the scene
// starts (it and all its parents active) or only later (the grown-up gate's panels).
function menuSprites() {
  const out = [];
  const walk = (o, parentShown) => {
    const shown = parentShown && o.active !== false;
    if (o.sprite && o.sprite.sprite && atlas.sprites[o.sprite.sprite]) out.push({ name: o.name, sprite: o.sprite.sprite, shown });
    for (const c of o.children || []) walk(c, shown);
  };
  for (const o of h.scene('main_menu').objects) walk(o, true);
  return out;
}

// Distinct colours (32 levels a channel) in a small square around a world point of the
// last screenshot: a drawn emoji has many, flat ground or sky one or two.
async function coloursAround(page, png, at) {
  const p = await h.toScreen(page, at);
  return h.distinctColours(page, png, { x: Math.round(p.x) - 12, y: Math.round(p.y) - 12, w: 24, h: 24 });
}

// Pictures whose square shows fewer than `least` colours.
async function blank(page, objects, least = 12) {
  const png = await page.screenshot();
  const out = [];
  for (const o of objects) if ((await coloursAround(page, png, o.at)) < least) out.push(o.name);
  return out;
}

async function enterLevel(page, button) {
  let from = await h.eventCount(page);
  await h.tap(page, menu.get('button_start').at);
  await h.waitForEvent(page, (e) => e.event === 'scene' && e.name === 'Choose', { from });
  from = await h.eventCount(page);
  await h.tap(page, chooser.get(button).at);
  return h.waitForEvent(page, (e) => e.event === 'scene' && e.name !== 'Choose', { from });
}

describe('atlas pages in the browser', () => {
  let ctx;
  afterEach(async () => {
    await ctx?.close();
    ctx = null;
  });
  after(async () => {
    await ctx?.close();
  });

  it('the first page is fetched before the first frame and the menu is drawn from it', async () => {
    ctx = await h.start({ serviceWorkers: 'block' });
    // Each request with the times (this process's clock) it was made and its answer was in;
    // the pictures are fetched by the page's decoding worker, whose requests the page's own
    // resource timing does not list.
    const fetched = [];
    const timing = new Map();
    const fileOf = (r) => h.plainName(new URL(r.url()).pathname.replace(/^\//, ''));
    ctx.context.on('request', (r) => {
      fetched.push(fileOf(r));
      if (!timing.has(fileOf(r))) timing.set(fileOf(r), { start: Date.now() });
    });
    ctx.context.on('requestfinished', (r) => {
      const t = timing.get(fileOf(r));
      if (t && t.end === undefined) t.end = Date.now();
    });
    const page = await h.openGame(ctx, '&seed=3');
    await h.frames(page, 3);
    // What the menu shows at its start is on the first page; what only its hidden panels
    // show, on the page right after it.
    const sprites = menuSprites();
    const shownSprites = new Set(sprites.filter((o) => o.shown).map((o) => o.sprite));
    const hiddenOnly = sprites.filter((o) => !shownSprites.has(o.sprite));
    assert.ok(shownSprites.size > 5 && hiddenOnly.length > 5);
    assert.deepEqual([...shownSprites].filter((s) => pageOf(s) !== 0), []);
    assert.equal(atlas.pages[1].group, 'first-later');
    assert.deepEqual(hiddenOnly.filter((o) => pageOf(o.sprite) !== 1).map((o) => o.sprite), []);
    const menuPictures = pictures('main_menu');
    await h.until(async () => (await blank(page, menuPictures.filter((p) => p.name.startsWith('flower')))).length === 0,
      'the menu flowers are drawn');
    // The other pages follow right after the first frame: all but the other languages'
    // texts (the browser speaks English here).
    const webp = (p) => p.file.replace(/\.png$/, '.webp');
    const all = atlas.pages.filter((p) => !p.group.startsWith('lang-') || p.group === 'lang-en').map(webp);
    const otherLanguages = atlas.pages.filter((p) => p.group.startsWith('lang-') && p.group !== 'lang-en').map(webp);
    assert.ok(otherLanguages.length >= 8, JSON.stringify(atlas.pages));
    await h.until(async () => all.every((f) => fetched.includes(f)), 'every page fetched');
    await h.frames(page, 5);
    assert.deepEqual(otherLanguages.filter((f) => fetched.includes(f)), [], 'no other language is fetched');
    // The first frame waits for the first page, and the others are asked for after it:
    // each of them after the first one has arrived.
    const first = timing.get('atlas-0.webp');
    assert.ok(first && first.end !== undefined, JSON.stringify([...timing]));
    for (const f of all.filter((x) => x !== 'atlas-0.webp')) {
      assert.ok(timing.get(f).start >= first.end, `${f}: ${JSON.stringify(timing.get(f))} before ${JSON.stringify(first)}`);
    }
    await h.screenshot(page, 'atlas-menu.png');
    // The grown-up gate, opened once those pages are in, shows its digits.
    const question = h.firstQuestion(3);
    await h.tap(page, menu.get('button_info').at);
    await h.frames(page, 3);
    const keys = question.keys.map((at, i) => ({ name: `key ${question.answer[i]}`, at }));
    let unlit = [];
    await h.until(async () => (unlit = await blank(page, keys, 3)).length === 0, 'the gate\'s digits are drawn')
      .catch((e) => { throw new Error(`${e.message}: ${unlit}`); });
    await h.screenshot(page, 'atlas-gate.png');
  });

  // The worker is made by the page's own script and answered by the program's (each with
  // its own names: only the program's is minified); where there is none, the page decodes.
  for (const [what, noWorker] of [
    ['the browser makes no worker', () => { window.Worker = undefined; }],
    ['the worker fails as it starts', () => {
      window.Worker = class extends Worker {
        constructor() { super('data:text/javascript,throw new Error("no pictures here")'); }
      };
    }],
  ]) {
    it(`where ${what}, the page decodes the pictures itself`, async () => {
      ctx = await h.start({ serviceWorkers: 'block' });
      await ctx.context.addInitScript(noWorker);
      const page = await h.openGame(ctx, '&seed=3');
      const warnings = [];
      page.on('console', (m) => { if (m.type() === 'warning' || m.type() === 'error') warnings.push(m.text()); });
      const flowers = pictures('main_menu').filter((p) => p.name.startsWith('flower'));
      await h.until(async () => (await blank(page, flowers)).length === 0, 'the menu flowers are drawn');
      const level = await enterLevel(page, 'ToysLevel');
      const toys = pictures(level.name).filter((p) => /^(teddy_bear|car|ball)_\d$/.test(p.name));
      let missing = [];
      await h.until(async () => (missing = await blank(page, toys)).length === 0, 'every picture of the level is drawn')
        .catch((e) => { throw new Error(`${e.message}: ${missing}`); });
      assert.deepEqual(warnings.filter((w) => /atlas|webp/.test(w)), []);
    });
  }

  // The 404 can come before the program has made its renderer (which then cannot start)
  // or after, while the loop waits for the page: each order is made here on purpose. The
  // program's data is held until the page knows the picture failed, or the picture until
  // the program runs.
  for (const [when, holdData] of [['before the program starts', true], ['after the program started', false]]) {
    it(`without its first page the game does not start, and says which file and why (the 404 ${when})`, async () => {
      ctx = await h.start({ serviceWorkers: 'block' });
      const names = h.siteNames();
      const firstPage = names['atlas-0.webp'];
      let page;
      const failed = () => page.evaluate(() => (((window.Module || {}).gameImages || {})[0] || {}).state === 'failed');
      const started = () => page.evaluate(() => window.gameStarted === true);
      await ctx.context.route(`**/${names['little-sorters.data']}`, async (route) => {
        if (holdData) await h.until(failed, 'the first page failed', { timeout: 60000 });
        await route.continue();
      });
      await ctx.context.route(`**/${firstPage}`, async (route) => {
        if (!holdData) await h.until(started, 'the program started', { timeout: 60000 });
        await route.fulfill({ status: 404, body: 'gone' });
      });
      page = await ctx.context.newPage();
      const lines = [];
      page.on('console', (m) => lines.push(m.text()));
      await page.goto(`${ctx.base}index.html?events=1&fullscreen=0`);
      await h.until(async () => /stopped/.test(await page.textContent('#status')), 'the page says that the game stopped',
        { timeout: 60000 });
      assert.ok(lines.some((l) => l.includes(`${firstPage}: the server answered 404`)), lines.join('\n'));
      const shown = await page.evaluate(() => ({
        canvas: document.getElementById('canvas').classList.contains('shown'),
        scenes: window.gameEvents.filter((e) => e.event === 'scene').length,
      }));
      assert.deepEqual(shown, { canvas: false, scenes: 0 });
    });
  }

  it('a level entered straight after start shows every picture', async () => {
    ctx = await h.start();
    const warnings = [];
    const page = await h.openGame(ctx, '&seed=5');
    page.on('console', (m) => { if (m.type() === 'warning' || m.type() === 'error') warnings.push(m.text()); });
    const level = await enterLevel(page, 'ToysLevel');
    assert.equal(level.name, 'toys_1');
    const toys = pictures('toys_1').filter((p) => /^(teddy_bear|car|ball)_\d$/.test(p.name));
    assert.ok(new Set(toys.map((t) => t.page)).size >= 2, 'the level uses more than the first page');
    await h.gameSeconds(page, 0.5);
    let missing = [];
    await h.until(async () => (missing = await blank(page, toys)).length === 0, 'every picture of the level is drawn')
      .catch((e) => { throw new Error(`${e.message}: ${missing}`); });
    await h.screenshot(page, 'atlas-toys-1.png');
    assert.deepEqual(warnings.filter((w) => /atlas|webp/.test(w)), []);
  });

  it('a page that arrives late is drawn once it is there; one that fails is one warning', async () => {
    ctx = await h.start({ serviceWorkers: 'block' });
    const toysPage = h.siteNames()[atlas.pages[pageOf('ball')].file.replace(/\.png$/, '.webp')];
    const winterPage = h.siteNames()[atlas.pages[pageOf('sled')].file.replace(/\.png$/, '.webp')];
    let release;
    const held = new Promise((ok) => { release = ok; });
    await ctx.context.route(`**/${toysPage}`, async (route) => {
      await held;
      await route.continue();
    });
    await ctx.context.route(`**/${winterPage}`, (route) => route.fulfill({
      status: 200, contentType: 'image/webp', body: Buffer.from('RIFF....WEBPVP8 damaged'),
    }));
    const warnings = [];
    const errors = [];
    ctx.context.on('page', (p) => p.on('pageerror', (e) => errors.push(e.message)));
    const page = await h.openGame(ctx, '&seed=5');
    page.on('console', (m) => { if (m.type() === 'warning') warnings.push(m.text()); });
    page.on('pageerror', (e) => errors.push(e.message));
    const level = await enterLevel(page, 'ToysLevel');
    assert.equal(level.name, 'toys_1');
    await h.gameSeconds(page, 0.5);
    const balls = pictures('toys_1').filter((p) => /^ball_\d$/.test(p.name));
    const ballSlots = balls.length;
    // Pictures are dealt to places at random: count the empty places instead of naming them.
    const toys = pictures('toys_1').filter((p) => /^(teddy_bear|car|ball)_\d$/.test(p.name));
    assert.equal((await blank(page, toys)).length, ballSlots, 'the balls wait for their page');
    await h.screenshot(page, 'atlas-toys-1-waiting.png');
    release();
    await h.until(async () => (await blank(page, toys)).length === 0, 'the balls are drawn once their page is there');

    // The winter level: its page is damaged. One warning names it; the level runs on.
    const from = await h.eventCount(page);
    await h.tap(page, [-8, 4.1]);  // home
    await h.waitForEvent(page, (e) => e.event === 'scene' && e.name === 'MainMenu', { from });
    const winter = await enterLevel(page, 'Winter');
    assert.equal(winter.name, 'winter_1');
    await h.gameSeconds(page, 0.5);
    await h.screenshot(page, 'atlas-winter-damaged.png');
    const aboutPage = warnings.filter((w) => w.includes(winterPage));
    assert.equal(aboutPage.length, 1, warnings.join('\n'));
    assert.deepEqual(errors, []);
  });
  it('the game speaks the browser\'s language and fetches only that language\'s texts', async () => {
    ctx = await h.start({ serviceWorkers: 'block', locale: 'de-DE' });
    const fetched = [];
    ctx.context.on('request', (r) => fetched.push(h.plainName(new URL(r.url()).pathname.replace(/^\//, ''))));
    const page = await h.openGame(ctx);
    const language = await h.waitForEvent(page, (e) => e.event === 'language');
    assert.equal(language.language, 'de');
    const texts = (code) => atlas.pages.find((p) => p.group === `lang-${code}`).file.replace(/\.png$/, '.webp');
    await h.until(async () => fetched.includes(texts('de')), 'the German texts fetched');
    await h.frames(page, 5);
    assert.deepEqual(['en', 'fr', 'ru', 'ar'].map(texts).filter((f) => fetched.includes(f)), []);
  });
});
