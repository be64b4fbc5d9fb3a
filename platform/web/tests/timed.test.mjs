// Timed changes in fresh pages, at a phone's and a tablet's size: what a routine waits
// for comes when nothing else moves or sounds. The grown-up question answered (the
// information screen follows 0.7 s later), a return button pressed in a still chooser
// (the menu follows 1 s later), and the break card's close button (there from the
// start, tapped before the card's ring fills) that gives the game its taps back. Each
// answer is held as a finger holds it. Rests and holds are counted in the game's own time,
// so that a busy machine's slow frames do not shorten them; only the answer's delay is the
// wall clock's.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';

import * as h from './harness.mjs';

const sizes = [{ width: 844, height: 390 }, { width: 1024, height: 768 }];
const menu = h.scenePositions('main_menu');
const chooser = h.scenePositions('choose');
const withinMs = 1500;

// A grown-up's quick tap on a key: down for one of the game's frames, then up (the page
// runs the release's frame inside its handler).
async function keyTap(page, at) {
  await h.fingerDown(page, at);
  await h.frames(page, 1);
  await h.touch(page, 'touchEnd', []);
}

// A tap held for `seconds` of game time, as a grown-up's finger rests on a button.
async function heldTap(page, at, seconds = 0.15) {
  await h.fingerDown(page, at);
  await h.gameSeconds(page, seconds);
  await h.touch(page, 'touchEnd', []);
}

describe('timed changes come in fresh pages', () => {
  let ctx;
  before(async () => {
    ctx = await h.start({ serviceWorkers: 'block' });
  });
  after(async () => {
    await ctx?.close();
  });

  it('the grown-up question answered enters the information screen within 1.5 s, 30 of 30', async () => {
    const late = [];
    for (let run = 0; run < 30; run++) {
      const seed = run + 1;
      const viewport = sizes[run % 2];
      const waits = Math.floor(run / 2) % 2 === 1;  // every size with and without a wait
      const page = await h.openGame(ctx, `&seed=${seed}`, { viewport });
      const question = h.firstQuestion(seed);
      await keyTap(page, menu.get('button_info').at);
      for (const key of question.keys) await keyTap(page, key);
      if (waits) await h.gameSeconds(page, 0.6);  // everything has stopped moving
      const from = await h.eventCount(page);
      await heldTap(page, question.way);
      const entered = await h.waitForEvent(page, (e) => e.event === 'scene', { from, timeout: withinMs })
        .catch(() => null);
      if (!entered || entered.name !== 'Info') late.push({ run, viewport, waits, entered });
      await page.close();
    }
    assert.deepEqual(late, []);
  });

  // The seventh entry into the chooser counts the seventh point, and its ad manager asks
  // for a break: six return presses first, then the card, closed by its button a second
  // after it shows (the card would close by itself after 5 s).
  it('a return button in a still chooser and the break card\'s close button answer within 1.5 s', async () => {
    const late = [];
    for (let run = 0; run < 2; run++) {
      const viewport = sizes[run];
      const waits = run === 1;  // the phone at once, the tablet after a rest
      const page = await h.openGame(ctx, '', { viewport });
      for (let visit = 1; visit <= 7; visit++) {
        let from = await h.eventCount(page);
        await h.tap(page, menu.get('button_start').at);
        await h.waitForEvent(page, (e) => e.event === 'scene' && e.name === 'Choose', { from });
        if (visit === 7) break;
        await h.gameSeconds(page, waits ? 1 : 0.3);  // the chooser has come to rest
        from = await h.eventCount(page);
        await heldTap(page, chooser.get('MainMenu').at);
        const back = await h.waitForEvent(page, (e) => e.event === 'scene', { from, timeout: withinMs }).catch(() => null);
        if (!back || back.name !== 'MainMenu') late.push({ run, visit, what: 'return', back });
        if (!back) break;
      }
      await h.waitForEvent(page, (e) => e.event === 'ad' && e.action === 'show', { timeout: 8000 });
      await h.gameSeconds(page, 1);
      if (waits) await h.gameSeconds(page, 1);
      const box = await page.evaluate(() => {
        const r = document.getElementById('canvas').getBoundingClientRect();
        return { left: r.left, top: r.top, width: r.width, height: r.height };
      });
      const from = await h.eventCount(page);
      // The close button: the card's top right corner (normalised 0.86..0.97 by 0.03..0.14).
      await h.touch(page, 'touchStart', [{ x: box.left + box.width * 0.915, y: box.top + box.height * 0.085 }]);
      await h.gameSeconds(page, 0.12);
      await h.touch(page, 'touchEnd', []);
      // The card is gone when the next tap reaches the chooser.
      await h.tap(page, chooser.get('FruitLevel').at);
      const heard = await h.waitForEvent(page, (e) => e.event === 'sound' && e.object === 'FruitLevel',
        { from, timeout: withinMs }).catch(() => null);
      if (!heard) late.push({ run, what: 'break card' });
      await page.close();
    }
    assert.deepEqual(late, []);
  });
});
