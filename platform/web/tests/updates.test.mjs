// A returning player gets a new version of the game: the page looks for one at every
// start, and takes it at the next start or when it is back at the main menu, never in a
// level, and never with old and new files mixed: a page still open after a deploy gets
// its own version's bytes, a deploy copied in the worst order is taken only once it is
// whole, and no page reloads twice for one version. And two tabs of the game agree on
// the sound choice.
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import { copyOnto, newVersion, sha256, withMark } from './deploy.mjs';
import * as h from './harness.mjs';

const menu = h.scenePositions('main_menu');
const atlas = JSON.parse(readFileSync(join(h.site, '..', 'native', 'assets', 'atlas.json'), 'utf8'));
// How long a start may take to find and store a new version: a few seconds here, and
// the bound holds on two busy cores.
const storing = 90000;

// What the running page is: its version and the build mark of its script.
function build(page) {
  return page.evaluate(() => ({
    version: document.querySelector('meta[name="game-version"]').content,
    mark: window.deployed || 'first',
  }));
}

// The offline cache's state, for a wait that failed: the workers of the registration,
// the caches, and what the page was told.
function offlineState(page) {
  return page.evaluate(async () => {
    const r = await navigator.serviceWorker.getRegistration();
    const state = (w) => w && `${w.state} ${w.scriptURL.split('/').pop()}`;
    return JSON.stringify({
      installing: state(r && r.installing), waiting: state(r && r.waiting), active: state(r && r.active),
      caches: await caches.keys(), told: window.gameNewVersion, refused: window.gameVersionsRefused,
    });
  }).catch((e) => `unknown (${e.message})`);
}
async function waitOffline(page, check, arg, what) {
  await page.waitForFunction(check, arg, { timeout: storing })
    .catch(async (e) => { throw new Error(`${what}: ${e.message}; the offline cache: ${await offlineState(page)}`); });
}
// The page is told that version `v` is stored and has taken over.
const announced = (page, v) => waitOffline(page, (x) => window.gameNewVersion === x, v, `version ${v} announced`);
// The page saw a new version refused (as not whole on the host).
const refused = (page) => waitOffline(page, () => window.gameVersionsRefused === 1, null, 'a new version refused');

async function start(page) {
  await page.evaluate(() => { window.gameEvents = []; });
  await page.reload();
  await h.waitForEvent(page, (e) => e.event === 'scene');
}

// The SHA-256 of what a page receives for a file it asks for by its plain name, the way
// the program asks for its pictures (Module.locateFile, through the offline cache).
function received(page, plain) {
  return page.evaluate(async (p) => {
    const response = await fetch(new URL(window.Module.locateFile(p, ''), document.baseURI));
    if (!response.ok) return `answered ${response.status}`;
    const digest = await crypto.subtle.digest('SHA-256', await response.arrayBuffer());
    return Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, '0')).join('');
  }, plain);
}

// Into the first fruit level and home: the main menu is entered again (or the page
// reloads there). Returns the count of events before the way home.
async function roundTrip(page) {
  let from = await h.eventCount(page);
  await h.tap(page, menu.get('button_start').at);
  await h.waitForEvent(page, (e) => e.event === 'scene' && e.name === 'Choose', { from });
  from = await h.eventCount(page);
  await h.tap(page, h.scenePositions('choose').get('FruitLevel').at);
  await h.waitForEvent(page, (e) => e.event === 'scene' && e.name === 'fruit_1', { from });
  from = await h.eventCount(page);
  await h.tap(page, h.scenePositions('fruit_1').get('home').at);
  return from;
}
const backAtMenu = (page, from) => h.waitForEvent(page, (e) => e.event === 'scene' && e.name === 'MainMenu', { from });

describe('a new version', () => {
  let ctx;
  let served;
  const versions = [];
  const asked = [];  // every file the pages asked for, by its name on the site
  let loads = 0;  // the pages' loads, whoever made them
  before(async () => {
    served = mkdtempSync(join(tmpdir(), 'little-sorters-site-'));
    cpSync(h.site, served, { recursive: true });
    const names = h.siteNames();
    versions.push({ dir: h.site, version: null, names, bytes: (plain) => readFileSync(join(h.site, names[plain])) });
    ctx = await h.start({ siteDir: served });
    // The pages' own requests, not those of the worker filling its cache.
    ctx.context.on('request', (r) => {
      if (r.serviceWorker && r.serviceWorker()) return;
      const url = new URL(r.url());
      if (url.protocol === 'http:' && url.origin === new URL(ctx.base).origin) asked.push(decodeURIComponent(url.pathname.slice(1)));
    });
    const counted = (p) => p.on('load', () => { loads += 1; });
    ctx.context.pages().forEach(counted);
    ctx.context.on('page', counted);
  });
  after(async () => {
    await ctx?.close();
    if (served) rmSync(served, { recursive: true, force: true });
    for (const v of versions.slice(1)) v.remove();
  });

  // The files asked for since `from` that are not of version `v` (its table of names;
  // besides, the page itself, the worker and what the browser asks for on its own).
  const mixed = (from, v) => {
    const own = new Set([...Object.values(v.names), 'index.html', 'manifest.webmanifest', 'sw.js', 'favicon.ico', '']);
    return asked.slice(from).filter((n) => !own.has(n));
  };
  const deploy = (changes) => {
    const v = newVersion(versions.at(-1).dir, changes);
    versions.push(v);
    return v;
  };

  // Visit, deploy a new build, start again: that start runs the old version and finds
  // the new one, which a level then does not take; back at the main menu, the game is
  // the new version: the second start after the deploy.
  it('appears within two starts, back at the main menu, never inside a level or mixed', async () => {
    const page = await h.openGame(ctx);
    const first = await build(page);
    assert.equal(first.mark, 'first');
    versions[0].version = first.version;
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 15000 });
    const second = deploy({ 'page.js': withMark.script('second') });
    copyOnto(second, served);

    let from = asked.length;
    await start(page);
    assert.deepEqual(await build(page), first, 'the start after the deploy still runs the stored version');
    await h.tap(page, menu.get('button_start').at);
    await h.waitForEvent(page, (e) => e.event === 'scene' && e.name === 'Choose');
    await h.tap(page, h.scenePositions('choose').get('FruitLevel').at);
    await h.waitForEvent(page, (e) => e.event === 'scene' && e.name === 'fruit_1');
    await announced(page, second.version);
    // The new version is stored; the level goes on with the old one and its files.
    await h.gameSeconds(page, 1);
    assert.deepEqual(await build(page), first);
    assert.deepEqual((await h.events(page)).filter((e) => e.event === 'scene').map((e) => e.name),
      ['MainMenu', 'Choose', 'fruit_1'], 'the same page all along');
    assert.deepEqual(mixed(from, versions[0]), []);

    // Home: the main menu takes the new version, whole.
    const reloaded = page.waitForEvent('load', { timeout: 20000 });
    await h.tap(page, h.scenePositions('fruit_1').get('home').at);
    await reloaded;
    from = asked.length;
    await h.waitForEvent(page, (e) => e.event === 'scene' && e.name === 'MainMenu');
    assert.deepEqual(await build(page), { version: second.version, mark: 'second' });
    await h.frames(page, 10);
    assert.deepEqual(mixed(from, second), []);
  });

  // A deploy that changes a page of pictures (fetched again whenever the game needs it
  // after dropping it) and a language's texts (fetched only once the player chooses that
  // language): the page that was open gets the bytes of its own version, from its cache
  // or from the host; a page started after the new version is stored, the new bytes.
  it('a page open across a deploy gets its own version\'s bytes for every file, the new page the new', async () => {
    const old = ctx.context.pages().find((p) => p.url().startsWith(ctx.base));
    const was = versions.at(-1);
    assert.equal((await build(old)).version, was.version);
    const textPage = atlas.pages.find((p) => p.group === 'lang-de').file.replace(/\.png$/, '.webp');
    const picturePage = atlas.pages.find((p) => !p.group.startsWith('lang-') && p.file !== 'atlas-0.png').file
      .replace(/\.png$/, '.webp');
    const next = deploy({ [picturePage]: withMark.picture('third'), [textPage]: withMark.picture('third') });
    for (const f of [picturePage, textPage]) assert.notEqual(sha256(next.bytes(f)), sha256(was.bytes(f)), f);
    copyOnto(next, served);

    // A second tab starts, finds the new version and stores it; the first tab is told.
    const fresh = await h.openGame(ctx);
    await announced(old, next.version);
    for (const f of [picturePage, textPage]) {
      assert.equal(await received(old, f), sha256(was.bytes(f)), `the old page's ${f}`);
    }
    await start(fresh);
    assert.equal((await build(fresh)).version, next.version);
    for (const f of [picturePage, textPage]) {
      assert.equal(await received(fresh, f), sha256(next.bytes(f)), `the new page's ${f}`);
    }
    await fresh.close();
  });

  // The worst order for a deploy: the worker first, the program last (caught half
  // written once), a start after each part. Every start runs one version whole (its page, script and program of one build),
  // the worker tells the page that the new one is not whole yet, and no page reloads by
  // itself; once the copy is done, the next start finds the new version and the one
  // after runs it; back at the main menu, it stays.
  it('copied in the worst order, is taken only once it is whole, with no reload loop', async () => {
    const page = ctx.context.pages().find((p) => p.url().startsWith(ctx.base));
    const was = versions.at(-1);
    await start(page);
    const before = await build(page);
    assert.equal(before.version, was.version);
    const next = deploy({
      'page.js': withMark.script('fourth'),
      'little-sorters.js': withMark.comment('fourth'),
      'little-sorters.wasm': withMark.program('fourth'),
    });
    const part = (f) => (/^sw\.js/.test(f) ? 0 : /^little-sorters\./.test(f) ? 2 : 1);
    const program = next.bytes('little-sorters.wasm');
    const loadsBefore = loads;
    for (const [what, copy] of [
      ['the worker', () => copyOnto(next, served, next.files.filter((f) => part(f) === 0))],
      ['all but the program', () => copyOnto(next, served, next.files.filter((f) => part(f) === 1))],
      // The program's script whole, the program half written: its name is there, not yet
      // all its bytes.
      ['half of the program', () => {
        copyOnto(next, served, next.files.filter((f) => part(f) === 2 && !f.startsWith(next.names['little-sorters.wasm'])));
        writeFileSync(join(served, next.names['little-sorters.wasm']), program.subarray(0, program.length >> 1));
      }],
    ]) {
      copy();
      const from = asked.length;
      await start(page);
      assert.deepEqual(await build(page), before, `the start after copying ${what}`);
      await refused(page);
      assert.equal(await page.evaluate(() => window.gameNewVersion), undefined, 'no new version announced');
      await backAtMenu(page, await roundTrip(page));
      await h.frames(page, 10);
      assert.deepEqual(await build(page), before, 'back at the main menu, the same version');
      assert.deepEqual(mixed(from, was), []);
    }
    assert.equal(loads - loadsBefore, 3, 'one load for each start, none by itself');

    copyOnto(next, served, next.files.filter((f) => part(f) === 2));
    await start(page);
    assert.deepEqual(await build(page), before);
    await announced(page, next.version);
    const from = asked.length;
    await start(page);
    assert.deepEqual(await build(page), { version: next.version, mark: 'fourth' });
    assert.equal(await received(page, 'little-sorters.wasm'), sha256(next.bytes('little-sorters.wasm')));
    await backAtMenu(page, await roundTrip(page));
    await h.frames(page, 10);
    assert.deepEqual(await build(page), { version: next.version, mark: 'fourth' });
    assert.deepEqual(mixed(from, next), []);
    assert.equal(loads - loadsBefore, 5, 'one load for each start, none by itself');
  });

  // Should a reload for a new version bring back the same page (a version that cannot be
  // had after all), the page plays on and does not reload again for it.
  it('a page reloads for one version at most once', async () => {
    const page = ctx.context.pages().find((p) => p.url().startsWith(ctx.base));
    const announce = () => page.evaluate(() => navigator.serviceWorker.dispatchEvent(
      new MessageEvent('message', { data: { type: 'version', version: 'f00dfeedf00dfeed' } })));
    const loadsBefore = loads;
    await announce();
    const reloaded = page.waitForEvent('load', { timeout: 20000 });
    await roundTrip(page);
    await reloaded;
    await h.waitForEvent(page, (e) => e.event === 'scene' && e.name === 'MainMenu');
    await announce();
    await backAtMenu(page, await roundTrip(page));
    await h.frames(page, 10);
    assert.equal(loads - loadsBefore, 1, 'one reload');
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
