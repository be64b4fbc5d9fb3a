// What outlives the page: the sound choice, kept in the page's storage at the moment it
// changes, and the whole game, kept by the service worker so that it starts offline.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';

import * as h from './harness.mjs';

const menu = h.scenePositions('main_menu');

async function reload(page) {
  await page.evaluate(() => { window.gameEvents = []; });
  await page.reload();
  return h.waitForEvent(page, (e) => e.event === 'scene');
}

describe('the sound choice', () => {
  let ctx;
  let page;
  before(async () => {
    ctx = await h.start();
    page = await h.openGame(ctx);
  });
  after(async () => ctx?.close());

  it('is stored when it changes and applied again after a reload', async () => {
    // First visit: nothing stored, sound on.
    assert.equal(await page.evaluate(() => localStorage.getItem('little-sorters.Music')), null);
    let from = await h.eventCount(page);
    await h.tap(page, menu.get('button_audio').at);
    const pref = await h.waitForEvent(page, (e) => e.event === 'pref', { from });
    assert.deepEqual([pref.key, pref.value], ['Music', 'no']);
    await h.waitForEvent(page, (e) => e.event === 'pause' && e.paused === true, { from });
    // Written at once, not when the page closes.
    assert.equal(await page.evaluate(() => localStorage.getItem('little-sorters.Music')), 'no');

    // The reloaded menu silences the game again, from the stored choice.
    await reload(page);
    await h.waitForEvent(page, (e) => e.event === 'pause' && e.paused === true);
    from = await h.eventCount(page);
    const sound = await h.tap(page, menu.get('button_start').at).then(() =>
      h.waitForEvent(page, (e) => e.event === 'sound', { from }));
    assert.equal(sound.audible, false, 'with sound off a click is not heard');
  });

  it('switched on again, stays on after a reload', async () => {
    await reload(page);
    const from = await h.eventCount(page);
    await h.tap(page, menu.get('button_audio').at);
    const pref = await h.waitForEvent(page, (e) => e.event === 'pref', { from });
    assert.equal(pref.value, 'yes');
    assert.equal(await page.evaluate(() => localStorage.getItem('little-sorters.Music')), 'yes');
    await reload(page);
    await h.gameSeconds(page, 0.3);
    const pauses = (await h.events(page)).filter((e) => e.event === 'pause');
    assert.ok(pauses.every((e) => e.paused === false), JSON.stringify(pauses));
  });
});

describe('offline', () => {
  let ctx;
  before(async () => {
    ctx = await h.start();
  });
  after(async () => ctx?.close());

  it('after one visit the game starts with no network and no server', async () => {
    const page = await h.openGame(ctx);
    // The worker has stored every file once it is active.
    const version = await page.evaluate(async () => {
      const reg = await navigator.serviceWorker.ready;
      const keys = await caches.keys();
      return { active: !!reg.active, keys };
    });
    assert.ok(version.active);
    assert.equal(version.keys.filter((k) => k.startsWith('little-sorters-')).length, 1, JSON.stringify(version.keys));

    await ctx.stopServer();
    await ctx.context.setOffline(true);
    const scene = await reload(page);
    assert.equal(scene.name, 'MainMenu');
    assert.ok((await h.colourCount(page)) > 100, 'the menu is drawn offline');
    // And it plays: the chooser comes up.
    const from = await h.eventCount(page);
    await h.tap(page, menu.get('button_start').at);
    const next = await h.waitForEvent(page, (e) => e.event === 'scene', { from });
    assert.equal(next.name, 'Choose');
    await h.screenshot(page, 'offline-chooser.png');
  });
});
