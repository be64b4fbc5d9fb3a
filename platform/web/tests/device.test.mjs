// What the page does for the device it runs on: the store page of that device's store
// (none, and no star, where the settings have none), a phone held upright shown a turning
// phone instead of a thin band of game, and the loading screen with the game's title and
// a bar that fills.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import * as h from './harness.mjs';

const settings = JSON.parse(readFileSync(join(h.root, 'content/settings.json'), 'utf8'));
const agents = {
  android: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36',
  // An iPad shows itself as a Mac, with a touch screen.
  ipad: 'Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Safari/605.1.15',
};

describe('the store page', () => {
  let ctx;
  before(async () => {
    ctx = await h.start();
    await ctx.context.addInitScript(() => {
      window.openedWindows = [];
      window.open = (url) => {
        window.openedWindows.push({ url: String(url) });
        return null;
      };
    });
  });
  after(async () => ctx?.close());

  for (const [device, agent, touch, store] of [['android', agents.android, 0, 'android'], ['ipad', agents.ipad, 5, 'ios']]) {
    it(`is the ${store} store's on ${device === 'ipad' ? 'an iPad' : 'an Android phone'}`, async () => {
      assert.ok(settings.store_urls[store], `the settings have a ${store} page`);
      const page = await h.openGame(ctx, '&seed=3', { userAgent: agent, maxTouchPoints: touch });
      const opened = await h.openStorePage(page);
      assert.deepEqual(opened.map((o) => o.url), [settings.store_urls[store]]);
      await page.close();
    });
  }

  it('is not there on a desktop system the settings have none for: no star at all', async () => {
    assert.equal(settings.store_url, undefined, 'no page for every device');
    assert.equal(settings.store_urls.linux, undefined);
    const page = await h.openGame(ctx);  // headless chromium on Linux
    await h.frames(page, 2);
    const from = await h.eventCount(page);
    await h.tap(page, h.starAt);
    await h.frames(page, 5);
    assert.deepEqual((await h.events(page, from)).filter((e) => e.event === 'sound'), [], 'nothing answered the tap');
    await h.tap(page, [-6.4, -3.4]);  // the information button is still there
    await h.waitForEvent(page, (e) => e.event === 'sound' && e.object === 'button_info', { from });
    await page.close();
  });
});

describe('the screen', () => {
  let ctx;
  before(async () => {
    ctx = await h.start({ serviceWorkers: 'block' });
  });
  after(async () => ctx?.close());

  const turnShown = (page) => page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none');

  it('a phone held upright shows a turning phone instead of the game, until it is turned', async () => {
    const page = await h.openGame(ctx);
    // [width, height, pictures of 1.5 units >= 44 px]: a phone upright, on its side, a tablet upright.
    for (const [w, hgt, big] of [[390, 844, false], [844, 390, true], [768, 1024, true], [1280, 720, true]]) {
      await page.setViewportSize({ width: w, height: hgt });
      await h.frames(page, 2);
      const picture = 1.5 * Math.min(w / 17.8, hgt / 10);
      assert.equal(picture >= 44, big, `${w}x${hgt}: pictures of ${picture.toFixed(1)} px`);
      assert.equal(await turnShown(page), !big, `${w}x${hgt}`);
      if (!big) {
        // Full screen, and covering the game: a touch on it reaches no button.
        const cover = await page.evaluate(() => {
          const r = document.getElementById('turn').getBoundingClientRect();
          const top = document.elementFromPoint(innerWidth / 2, innerHeight / 2);
          return { w: r.width, h: r.height, top: top && top.closest('#turn') !== null };
        });
        assert.deepEqual(cover, { w, h: hgt, top: true });
        const from = await h.eventCount(page);
        await h.touch(page, 'touchStart', [{ x: w / 2, y: hgt / 2 }]);
        await h.frames(page, 2);
        await h.touch(page, 'touchEnd', []);
        await h.frames(page, 3);
        assert.deepEqual((await h.events(page, from)).filter((e) => e.event === 'sound'), []);
        // Animated: the phone is turned differently a moment later.
        const angle = () => page.evaluate(() => getComputedStyle(document.querySelector('#turn .phone')).transform);
        const first = await angle();
        await h.until(async () => (await angle()) !== first, 'the phone turns', { timeout: 4000 });
        await h.screenshot(page, `turn-${w}x${hgt}.png`);
      }
    }
    const manifest = JSON.parse(readFileSync(join(h.site, 'manifest.webmanifest'), 'utf8'));
    assert.equal(manifest.orientation, 'landscape');
    await page.close();
  });

  it('the loading screen shows the title and a bar that fills from what the page has', async () => {
    const page = await ctx.context.newPage();
    await page.setViewportSize({ width: 844, height: 390 });
    // The program's download is held back until the loading screen has been looked at.
    let release;
    const held = new Promise((ok) => { release = ok; });
    await page.route(`**/${h.siteNames()['little-sorters.wasm']}`, async (route) => {
      await held;
      await route.continue();
    });
    const requests = [];
    page.on('request', (r) => requests.push(h.plainName(new URL(r.url()).pathname.replace(/^\//, ''))));
    await page.goto(`${ctx.base}index.html?events=1&fullscreen=0`);
    await page.waitForFunction(() => document.querySelector('#loading img').complete &&
      document.querySelector('#loading img').naturalWidth > 0, null, { timeout: 10000 });
    const scale = () => page.evaluate(() => new DOMMatrix(getComputedStyle(document.getElementById('fill')).transform).a);
    await h.until(async () => (await scale()) > 0.1, 'the data counts in the bar', { timeout: 10000 });
    const before = await scale();
    await h.screenshot(page, 'loading.png');
    release();
    await h.waitForEvent(page, (e) => e.event === 'scene');
    await page.waitForFunction(() => window.gameShown === true);
    assert.ok((await scale()) > before, 'the program counts in the bar too');
    await page.waitForFunction(() => getComputedStyle(document.getElementById('loading')).opacity === '0');
    // What the page asked for: its own files, the title picture (a few KB) and the atlas
    // pages (the first before the first frame, the others after it), nothing else.
    const title = readFileSync(join(h.site, h.siteNames()['title.webp'])).length;
    assert.ok(title < 8000, `title.webp: ${title} bytes`);
    const expected = new Set(['index.html', 'page.js', 'little-sorters.js', 'little-sorters.wasm', 'little-sorters.data',
      'title.webp', 'manifest.webmanifest', 'icons/icon-192.png', 'favicon.ico']);
    assert.deepEqual(requests.filter((r) => !expected.has(r) && !/^atlas-\d+\.webp$/.test(r)), []);
    await page.close();
  });
});
