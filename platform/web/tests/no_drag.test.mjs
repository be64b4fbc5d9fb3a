// Playing without a drag in a phone-sized browser: the first fruit level won by taps
// alone (a tap lifts a picture, a tap on its basket puts it there), and the keyboard: Tab
// moves the focus ring, Space chooses, and neither Space nor the arrows scroll the page.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';

import * as h from './harness.mjs';

const phone = { width: 844, height: 390 };
const menu = h.scenePositions('main_menu');
const chooser = h.scenePositions('choose');
const fruit = h.scenePositions('fruit_1');

// Every picture of the first fruit level and the basket it belongs in, by its rule.
const basketOf = { Basket1: 'basket_orange', Basket2: 'basket_apple', Basket3: 'basket_grapes' };
const pictures = [...fruit.values()]
  .map((o) => ({ o, rule: (o.behaviours || []).map((b) => b.class).find((c) => c in basketOf) }))
  .filter((p) => p.rule)
  .map(({ o, rule }) => ({ name: o.name, at: o.at, basket: basketOf[rule], basketAt: fruit.get(basketOf[rule]).at }));

async function enterFruit(page) {
  const from = await h.eventCount(page);
  await h.tap(page, menu.get('button_start').at);
  await h.waitForEvent(page, (e) => e.event === 'scene' && e.name === 'Choose', { from });
  const inChooser = await h.eventCount(page);
  await h.tap(page, chooser.get('FruitLevel').at);
  await h.waitForEvent(page, (e) => e.event === 'scene' && e.name === 'fruit_1', { from: inChooser });
  await h.gameSeconds(page, 0.4);
}

describe('playing without a drag in the browser', () => {
  let ctx;
  before(async () => {
    ctx = await h.start();
  });
  after(async () => {
    await ctx?.close();
  });

  it('the first fruit level is won by taps alone', async () => {
    const page = await h.openGame(ctx, '&seed=7', { viewport: phone });
    await enterFruit(page);
    const inLevel = await h.eventCount(page);
    assert.equal(pictures.length, 9);
    for (const [i, p] of pictures.entries()) {
      const from = await h.eventCount(page);
      await h.tap(page, p.at);
      await h.waitForEvent(page, (e) => e.event === 'anim' && e.clip === 'lifted' && e.object === p.name, { from });
      await h.tap(page, p.basketAt);
      const caught = await h.waitForEvent(page, (e) => e.event === 'sound' && e.object !== 'snd_pickup',
        { from, timeout: 4000 }).catch(() => null);
      assert.ok(caught, `${p.name} was taken by ${p.basket}`);
      if (i === 4) await h.screenshot(page, 'fruit-1-taps.png');
    }
    // All goals met by taps: the level ends as after drags, with the next of the chain.
    const next = await h.waitForEvent(page, (e) => e.event === 'scene' && e.name !== 'fruit_1',
      { from: inLevel, timeout: 12000 });
    assert.equal(next.name, 'fruit_2');
    await page.close();
  });

  it('Tab moves the focus ring, Space lifts and places, and the page does not scroll', async () => {
    const page = await h.openGame(ctx, '&seed=7', { viewport: phone });
    await enterFruit(page);
    let from = await h.eventCount(page);
    await page.keyboard.press('Tab');
    const first = await h.waitForEvent(page, (e) => e.event === 'focus', { from });
    assert.equal(first.object, pictures[0].name, 'the first picture in reading order');
    await page.keyboard.press('Space');
    await h.waitForEvent(page, (e) => e.event === 'anim' && e.clip === 'lifted' && e.object === pictures[0].name,
      { from });
    // Once lifted, the ring is on the places: Tab to the picture's basket, Space puts it there.
    for (let n = 0; n < 6; n++) {
      const events = await h.events(page, from);
      const last = events.filter((e) => e.event === 'focus').pop();
      if (last && last.object === pictures[0].basket) break;
      const before = await h.eventCount(page);
      await page.keyboard.press('Tab');
      await h.waitForEvent(page, (e) => e.event === 'focus', { from: before });
    }
    await h.screenshot(page, 'fruit-1-focus.png');
    from = await h.eventCount(page);
    await page.keyboard.press('Space');
    const caught = await h.waitForEvent(page, (e) => e.event === 'sound' && e.object !== 'snd_pickup',
      { from, timeout: 4000 }).catch(() => null);
    assert.ok(caught, `${pictures[0].name} was taken by its basket`);
    for (const key of ['Space', 'ArrowDown', 'ArrowRight', 'Tab']) await page.keyboard.press(key);
    const page_ = await page.evaluate(() => ({
      scrollX: window.scrollX, scrollY: window.scrollY,
      selected: String(window.getSelection ? window.getSelection() : ''),
      focus: document.activeElement ? document.activeElement.tagName : '',
    }));
    assert.deepEqual([page_.scrollX, page_.scrollY, page_.selected], [0, 0, ''], JSON.stringify(page_));
    assert.ok(['BODY', 'CANVAS'].includes(page_.focus), `the browser's focus stays on the game: ${page_.focus}`);
    await page.close();
  });
});
