// What the page does around the game: sound unlocked by a drag alone, a hidden page
// that stops game time and sound, and the store link opened inside the very touch that
// asks for it (browsers block windows opened later).
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';

import * as h from './harness.mjs';

const menu = h.scenePositions('main_menu');
const chooser = h.scenePositions('choose');
const androidAgent = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36';

// Tells the page it is hidden or shown again, as a browser does when another tab or app
// comes to the front.
async function setHidden(page, hidden) {
  await page.evaluate((on) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => on });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (on ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

describe('the page', () => {
  let ctx;
  before(async () => {
    ctx = await h.start();
    // Every window.open, with the event being handled at that moment (none in a frame
    // the browser runs on its own), instead of a real window.
    await ctx.context.addInitScript(() => {
      window.openedWindows = [];
      window.open = (url) => {
        window.openedWindows.push({ url: String(url), during: window.event ? window.event.type : null });
        return null;
      };
    });
  });
  after(async () => ctx?.close());

  // The program looks up only the GL functions SDL's renderer needs (gl_functions.cpp):
  // one missing would leave the game on the slow software fallback, still drawing.
  it('draws with WebGL, not with the software fallback, without a depth buffer', async () => {
    const page = await ctx.context.newPage();
    const printed = [];
    page.on('console', (m) => printed.push(m.text()));
    await page.goto(`${ctx.base}index.html?events=1&fullscreen=0&start-times=1`);
    await h.until(async () => printed.some((t) => t.includes('"renderer"')), 'the start times are printed');
    const times = JSON.parse(printed.find((t) => t.includes('"renderer"')));
    assert.equal(times.renderer, 'opengles2');
    // Nor has its context a depth buffer: the game draws flat pictures in order, and the
    // browser would make the buffer and clear it with every frame.
    const attributes = await page.evaluate(() => document.getElementById('canvas').getContext('webgl').getContextAttributes());
    assert.equal(attributes.depth, false, 'the WebGL context has no depth buffer');
    await page.close();
  });

  it('resumes suspended sound after a drag alone', async () => {
    const page = await h.openGame(ctx);
    // The game makes its audio context with its second frame, after the first scene began.
    await h.until(async () => (await h.audioState(page)) !== null, 'the page has its audio context');
    // Drags over empty background: no tap, no click. Twice, since a first touch may also
    // be caught by one-off listeners of the libraries; the page's own must hold each time.
    for (let round = 0; round < 2; round++) {
      await page.evaluate(() => window.Module.gameAudioContext().suspend());
      assert.equal(await h.audioState(page), 'suspended');
      await h.drag(page, [[-3, -4.5], [3, -4.5]]);
      await h.until(async () => (await h.audioState(page)) === 'running', `sound runs after drag ${round + 1}`,
        { timeout: 5000 });
    }
    await page.close();
  });

  it('stops game time and sound while hidden', async () => {
    const page = await h.openGame(ctx);
    const printed = [];
    page.on('console', (m) => printed.push(m.text()));
    await h.tap(page, menu.get('button_start').at);
    const tapped = await h.waitForEvent(page, (e) => e.event === 'sound');
    // The sound recipe is read when the sound opens, after the first frame: the tap's
    // clip is made from it (a recipe without it would be reported as it plays).
    await h.frames(page, 2);
    assert.deepEqual(printed.filter((t) => t.startsWith('warning: sound:')), [], 'the clips come from the recipe');
    // The chooser is due one second of game time later; hide the page for longer. (A
    // headless browser has no other tab to switch to: the page is told it is hidden the
    // way a browser tells it, while it keeps its animation frames, so the pause must
    // come from the game itself.)
    await setHidden(page, true);
    await page.waitForFunction(() => window.Module.gameAudioContext().state === 'suspended', null, { timeout: 5000 });
    // The game learns of it at its next frame; from then on the frames go on (two
    // seconds' worth of them) and the game time stands still.
    await h.frames(page, 2);
    const stopped = await h.gameClock(page);
    await h.frames(page, 120, { timeout: 20000 });
    const still = await h.gameClock(page);
    assert.equal(still.time, stopped.time, `game time went on while hidden, over ${still.frames - stopped.frames} frames`);
    const whileHidden = (await h.events(page)).filter((e) => e.event === 'scene' && e.name === 'Choose');
    assert.deepEqual(whileHidden, [], 'the chooser did not come while hidden');
    await setHidden(page, false);
    const choose = await h.waitForEvent(page, (e) => e.event === 'scene' && e.name === 'Choose');
    // Game time: a second from the release, a few frames (of at most 0.1 s each) for the
    // tap and the scene change, not the seconds that passed on the clock.
    assert.ok(choose.t - tapped.t < 1.8, `${choose.t - tapped.t} s of game time`);
    await page.waitForFunction(() => window.Module.gameAudioContext().state === 'running', null, { timeout: 5000 });
    await page.close();
  });

  // The browser runs the game's frames (one per animation frame); a release runs one
  // more at once, inside its own handler, and the browser's frames go on after it.
  it('a release runs one frame inside its handler, and the frames go on after it', async () => {
    const page = await h.openGame(ctx);
    await h.frames(page, 2);
    await page.evaluate(() => {
      window.framesInRelease = [];
      for (const type of ['touchend', 'mouseup']) {
        let before;
        window.addEventListener(type, () => { before = window.Module.gameClock.frames; }, { capture: true });
        // After the page's own handler (added first, also on the window).
        window.addEventListener(type, () => window.framesInRelease.push([type, window.Module.gameClock.frames - before]));
      }
    });
    const empty = [-3, -4.5];  // background, no button
    const releases = [
      ['touchend', () => h.tap(page, empty)],
      ['mouseup', async () => {
        const p = await h.toScreen(page, empty);
        await page.mouse.move(p.x, p.y);
        await page.mouse.down();
        await h.frames(page, 2);
        await page.mouse.up();
      }],
    ];
    for (const [type, release] of releases) {
      for (let round = 0; round < 2; round++) {
        await page.evaluate(() => { window.framesInRelease = []; });
        await release();
        assert.deepEqual(await page.evaluate(() => window.framesInRelease), [[type, 1]], `${type}, round ${round + 1}`);
        await h.frames(page, 30);  // (it fails when the frames stop)
      }
    }
    await page.close();
  });

  it('opens the store page inside the touch that asks for it', async () => {
    // On a phone: a desktop system has no store page in the game's settings. The rate
    // button sits behind the grown-up question, answered on its keypad.
    const page = await h.openGame(ctx, '&seed=3', { userAgent: androidAgent });
    const opened = await h.openStorePage(page, 3);
    assert.equal(opened.length, 1, JSON.stringify(opened));
    assert.match(opened[0].url, /^https:\/\//);
    assert.equal(opened[0].during, 'touchend', 'window.open ran inside the release handler');
    const event = (await h.events(page)).find((e) => e.event === 'open_url');
    assert.ok(event, 'the game reported the address it opened');
    assert.equal(event.url, opened[0].url);
    await page.close();
  });

  // The page asks the browser to restore a lost context and tells the program when it
  // is back (an SDL_RENDER_DEVICE_RESET event); the program then makes its renderer and
  // atlas texture again, and its window with them, whose input handlers went with the
  // old context. Twice, since the second loss meets what the first reset made.
  it('a tap on a chooser button still works after a lost WebGL context came back', async () => {
    const page = await h.openGame(ctx);
    await h.tap(page, menu.get('button_start').at);
    await h.waitForEvent(page, (e) => e.event === 'scene' && e.name === 'Choose');
    await h.until(async () => (await h.colourCount(page)) > 100, 'the chooser is drawn');
    for (let round = 1; round <= 2; round++) {
      await page.evaluate(() => {
        const canvas = document.getElementById('canvas');
        window.loseContext = (canvas.getContext('webgl2') || canvas.getContext('webgl')).getExtension('WEBGL_lose_context');
        window.loseContext.loseContext();
      });
      await page.waitForFunction((n) => window.gameGraphicsLost === n, round, { timeout: 5000 });
      // The game goes on meanwhile, drawing into a context that is gone: the canvas is blank.
      await h.frames(page, 5);
      await h.until(async () => (await h.colourCount(page)) < 10, `the canvas is blank while the context is lost (${round})`);
      await page.evaluate(() => window.loseContext.restoreContext());
      await page.waitForFunction((n) => window.gameGraphicsRestored === n, round, { timeout: 5000 });
      await h.until(async () => (await h.colourCount(page)) > 100, `the chooser is drawn again (${round})`);
    }
    await h.screenshot(page, 'after-context-loss.png');
    const from = await h.eventCount(page);
    await h.tap(page, chooser.get('FruitLevel').at);
    const scene = await h.waitForEvent(page, (e) => e.event === 'scene', { from });
    assert.equal(scene.name, 'fruit_1');
    await page.close();
  });
});
