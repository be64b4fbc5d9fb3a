// The game in a phone-sized browser: it starts on the main menu, a tap reaches the
// chooser, the first fruit level is played to its end with touch drags alone, and the
// page neither fetches from elsewhere nor turns one touch into two presses.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';

import * as h from './harness.mjs';

const menu = h.scenePositions('main_menu');
const chooser = h.scenePositions('choose');
const fruit = h.scenePositions('fruit_1');

// Every picture of the first fruit level and the basket it belongs in, by its rule.
const basketOf = { Basket1: 'basket_orange', Basket2: 'basket_apple', Basket3: 'basket_grapes' };
const pictures = [...fruit.values()]
  .map((o) => ({ o, rule: (o.behaviours || []).map((b) => b.class).find((c) => c in basketOf) }))
  .filter((p) => p.rule)
  .map(({ o, rule }) => ({ name: o.name, at: o.at, basket: fruit.get(basketOf[rule]).at }));

describe('the game in the browser', () => {
  let ctx;
  let page;
  const requests = [];

  before(async () => {
    ctx = await h.start();
    ctx.context.on('request', (r) => requests.push(r.url()));
    page = await h.openGame(ctx, '&seed=7');
  });
  after(async () => {
    await ctx?.close();
  });

  it('starts on the main menu and draws it', async () => {
    const first = await h.waitForEvent(page, (e) => e.event === 'scene');
    assert.equal(first.name, 'MainMenu');
    // A drawn menu has many colours; a blank or failed WebGL canvas one or two.
    await h.until(async () => (await h.colourCount(page)) > 100, 'the menu is drawn');
    await h.screenshot(page, 'main-menu.png');
  });

  it('a tap on start plays one click and reaches the chooser', async () => {
    const from = await h.eventCount(page);
    await h.tap(page, menu.get('button_start').at);
    const scene = await h.waitForEvent(page, (e) => e.event === 'scene', { from });
    assert.equal(scene.name, 'Choose');
    // One finger, one press: the touch did not also arrive as a mouse click.
    const clicks = (await h.events(page, from)).filter((e) => e.event === 'sound' && e.object === 'button_start');
    assert.equal(clicks.length, 1, JSON.stringify(clicks));
  });

  it('the first fruit level is played with touch drags and the next level follows', async () => {
    let from = await h.eventCount(page);
    await h.tap(page, chooser.get('FruitLevel').at);
    const level = await h.waitForEvent(page, (e) => e.event === 'scene', { from });
    assert.equal(level.name, 'fruit_1');
    assert.equal(pictures.length, 9);
    await h.gameSeconds(page, 0.4);
    await h.screenshot(page, 'fruit-1-start.png');

    for (const [i, p] of pictures.entries()) {
      from = await h.eventCount(page);
      // Up over the baskets, then down into the right one.
      await h.drag(page, [p.at, [p.basket[0], 0.2], [p.basket[0], p.basket[1] + 0.3]]);
      // The pick-up sound plays at the press; the basket's own sound only on a catch.
      const caught = await h.waitForEvent(page, (e) => e.event === 'sound' && e.object !== 'snd_pickup',
        { from, timeout: 4000 }).catch(() => null);
      assert.ok(caught, `${p.name} was taken by its basket`);
      if (i === 4) await h.screenshot(page, 'fruit-1-playing.png');
    }
    // All goals met: the victory sound, the overlay, then the next level of the chain.
    const next = await h.waitForEvent(page, (e) => e.event === 'scene' && e.name !== 'fruit_1', { from, timeout: 12000 });
    assert.equal(next.name, 'fruit_2');
    const played = (await h.events(page, from)).filter((e) => e.event === 'sound').map((e) => e.clip);
    assert.ok(played.includes('victory'), `victory among ${played}`);
    await h.gameSeconds(page, 0.4);
    await h.screenshot(page, 'fruit-2.png');
  });

  it('a second finger is ignored while the first one holds a picture', async () => {
    const level = h.scenePositions('fruit_2');
    const home = level.get('home').at;
    const from = await h.eventCount(page);
    // Finger 0 holds an empty spot; finger 1 taps the home button meanwhile.
    const held = await h.fingerDown(page, [6, -1], 0);
    await h.frames(page, 2);
    const homePx = await h.toScreen(page, home);
    await h.touch(page, 'touchStart', [held, { ...homePx, id: 1 }]);
    await h.frames(page, 3);
    await h.touch(page, 'touchEnd', [held]);
    await h.frames(page, 3);
    await h.touch(page, 'touchEnd', []);
    // A press that counted would spawn the overlay at once and load a scene a second of
    // game time later.
    await h.gameSeconds(page, 1.6);
    const later = await h.events(page, from);
    assert.deepEqual(later.filter((e) => e.event === 'scene' || e.event === 'spawn'), [], JSON.stringify(later));
    // The same tap with the first finger does go home.
    await h.tap(page, home);
    const scene = await h.waitForEvent(page, (e) => e.event === 'scene', { from });
    assert.notEqual(scene.name, 'fruit_2');
  });

  it('fetched nothing from elsewhere', () => {
    // The picture decoder's worker runs from a blob: address the page itself made.
    const foreign = requests.filter((u) => !u.startsWith(ctx.base) && !u.startsWith('data:') &&
      !u.startsWith(`blob:${ctx.base}`));
    assert.deepEqual(foreign, []);
  });
});
