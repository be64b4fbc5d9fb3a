// A returning player gets a new version of the game: the page looks for one at every
// start, and takes it at the next start or when it is back at the main menu, never in a
// level, and never with old and new files mixed. And two tabs of the game agree on the
// sound choice.
import assert from 'node:assert/strict';
import { appendFileSync, cpSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import { compressSite } from '../compress_site.mjs';
import { stampSite } from '../stamp_site.mjs';
import * as h from './harness.mjs';

const menu = h.scenePositions('main_menu');
// How long a start may take to find and store a new version. Headless Chromium runs the
// worker's update check only about a minute after a start; a phone's browser sooner.
const storing = 90000;

// A new build on the server: a change in the page's script, the site stamped and its
// compressed copies written again as the build does. Returns the new version.
function deploy(dir, mark) {
  appendFileSync(join(dir, 'page.js'), `\nwindow.deployed = '${mark}';\n`);
  const version = stampSite(dir);
  compressSite(dir);
  return version;
}

// What the running page is: its version and the build mark of its script.
function build(page) {
  return page.evaluate(() => ({
    version: document.querySelector('meta[name="game-version"]').content,
    mark: window.deployed || 'first',
  }));
}

async function start(page) {
  await page.evaluate(() => { window.gameEvents = []; });
  await page.reload();
  await h.waitForEvent(page, (e) => e.event === 'scene');
}

describe('a new version', () => {
  let ctx;
  let dir;
  const asked = [];  // every file the pages asked for, with its version
  before(async () => {
    dir = mkdtempSync(join(tmpdir(), 'little-sorters-site-'));
    cpSync(h.site, dir, { recursive: true });
    ctx = await h.start({ siteDir: dir });
    // The pages' own requests, not those of the worker filling its cache.
    ctx.context.on('request', (r) => { if (!(r.serviceWorker && r.serviceWorker())) asked.push(new URL(r.url())); });
  });
  after(async () => {
    await ctx?.close();
    if (dir) rmSync(dir, { recursive: true, force: true });
  });

  // The game's files a page of version `v` asked for since `from`, that were not of its
  // version. (Not the page itself, the worker, or the icons the browser reads from the
  // manifest for the home screen.)
  const mixed = (from, v) => asked.slice(from)
    .filter((u) => u.protocol === 'http:' && !/^\/(index\.html|sw\.js|favicon\.ico|icons\/.*)?$/.test(u.pathname) &&
      u.searchParams.get('v') !== v)
    .map((u) => u.href);

  // Visit, deploy a new build, start again: that start runs the old version and finds
  // the new one, which a level then does not take; back at the main menu, the game is
  // the new version: the second start after the deploy.
  it('appears within two starts, back at the main menu, never inside a level or mixed', async () => {
    const page = await h.openGame(ctx);
    const first = await build(page);
    assert.equal(first.mark, 'first');
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 15000 });
    const second = deploy(dir, 'second');

    let from = asked.length;
    await start(page);
    assert.deepEqual(await build(page), first, 'the start after the deploy still runs the stored version');
    await h.tap(page, menu.get('button_start').at);
    await h.waitForEvent(page, (e) => e.event === 'scene' && e.name === 'Choose');
    await h.tap(page, h.scenePositions('choose').get('FruitLevel').at);
    await h.waitForEvent(page, (e) => e.event === 'scene' && e.name === 'fruit_1');
    await page.waitForFunction((v) => window.gameNewVersion === v, second, { timeout: storing });
    // The new version is stored; the level goes on with the old one and its files.
    await h.gameSeconds(page, 1);
    assert.deepEqual(await build(page), first);
    assert.deepEqual((await h.events(page)).filter((e) => e.event === 'scene').map((e) => e.name),
      ['MainMenu', 'Choose', 'fruit_1'], 'the same page all along');
    assert.deepEqual(mixed(from, first.version), []);

    // Home: the main menu takes the new version, whole.
    const reloaded = page.waitForEvent('load', { timeout: 20000 });
    await h.tap(page, h.scenePositions('fruit_1').get('home').at);
    await reloaded;
    from = asked.length;
    await h.waitForEvent(page, (e) => e.event === 'scene' && e.name === 'MainMenu');
    assert.deepEqual(await build(page), { version: second, mark: 'second' });
    await h.frames(page, 10);
    assert.deepEqual(mixed(from, second), []);
  });
});

describe('two tabs', () => {
  let ctx;
  before(async () => {
    ctx = await h.start({ serviceWorkers: 'block' });
  });
  after(async () => ctx?.close());

  const soundEvents = async (page, from) => (await h.events(page, from)).filter((e) => e.event === 'pause');

  it('follow each other\'s sound choice, and a tap does what its picture shows', async () => {
    const a = await h.openGame(ctx);
    const b = await h.openGame(ctx);
    await h.frames(a, 2);
    await h.frames(b, 2);
    // Sound off in one tab: the other one is silent too, its switch showing "off".
    let fromB = await h.eventCount(b);
    await h.tap(a, menu.get('button_audio').at);
    await h.waitForEvent(b, (e) => e.event === 'pause' && e.paused === true, { from: fromB });
    await h.frames(b, 2);
    // A tap in the second tab turns sound on again, as its picture says, and the first follows.
    fromB = await h.eventCount(b);
    const fromA = await h.eventCount(a);
    await h.tap(b, menu.get('button_audio').at);
    const pref = await h.waitForEvent(b, (e) => e.event === 'pref', { from: fromB });
    assert.equal(pref.value, 'yes');
    assert.deepEqual((await soundEvents(b, fromB)).map((e) => e.paused), [false]);
    await h.waitForEvent(a, (e) => e.event === 'pause' && e.paused === false, { from: fromA });

    // Outside the main menu the sound follows as well.
    await h.tap(a, menu.get('button_start').at);
    await h.waitForEvent(a, (e) => e.event === 'scene' && e.name === 'Choose');
    const inChooser = await h.eventCount(a);
    await h.tap(b, menu.get('button_audio').at);
    await h.waitForEvent(a, (e) => e.event === 'pause' && e.paused === true, { from: inChooser });
    assert.deepEqual((await h.events(a, inChooser)).filter((e) => e.event === 'scene'), [], 'the chooser stays');
    await a.close();
    await b.close();
  });
});
