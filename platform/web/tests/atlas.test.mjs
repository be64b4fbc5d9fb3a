// The atlas pages in the browser: the first one comes before the first frame, the others
// right after it, as WebP files beside the page. A level entered straight after start
// shows all its pictures; a page that arrives late is drawn once it is there; a page
// that cannot be had is one warning naming the file, and the game plays on.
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
    const fetched = [];
    ctx.context.on('request', (r) => fetched.push(new URL(r.url()).pathname.replace(/^\//, '')));
    const page = await h.openGame(ctx, '&seed=3');
    await h.frames(page, 3);
    const menuPictures = pictures('main_menu');
    assert.ok(menuPictures.length > 5 && menuPictures.every((p) => p.page === 0));
    await h.until(async () => (await blank(page, menuPictures.filter((p) => p.name.startsWith('flower')))).length === 0,
      'the menu flowers are drawn');
    // The other pages follow right after the first frame.
    const all = atlas.pages.map((p) => p.file.replace(/\.png$/, '.webp'));
    await h.until(async () => all.every((f) => fetched.includes(f)), 'every page fetched');
    // The program starts once the first page is there, and asks for the others after its
    // first frame: each of them is asked for after the first one has arrived.
    const timing = await page.evaluate(() => performance.getEntriesByType('resource')
      .filter((e) => e.name.endsWith('.webp'))
      .map((e) => ({ file: new URL(e.name).pathname.slice(1), start: e.startTime, end: e.responseEnd })));
    const first = timing.find((t) => t.file === 'atlas-0.webp');
    assert.ok(first, JSON.stringify(timing));
    for (const t of timing.filter((x) => x.file !== 'atlas-0.webp')) assert.ok(t.start >= first.end, JSON.stringify(t));
    await h.screenshot(page, 'atlas-menu.png');
  });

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
    const toysPage = atlas.pages[pageOf('ball')].file.replace(/\.png$/, '.webp');
    const winterPage = atlas.pages[pageOf('sled')].file.replace(/\.png$/, '.webp');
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
});
