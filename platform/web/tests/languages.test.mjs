// Another language chosen on the information screen while the phone is offline: the
// offline cache holds only the browser's language's texts, so the chosen one's page
// cannot come. The card goes on showing its texts in the language in use (never a blank
// card), and the chosen language's texts come once the network is back.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import * as h from './harness.mjs';

const menu = h.scenePositions('main_menu');
const info = h.scenePositions('info');
const atlas = JSON.parse(readFileSync(join(h.site, '..', 'native', 'assets', 'atlas.json'), 'utf8'));
const names = h.siteNames();
// A language's text page by the name the site gives it.
const textsOf = (code) => names[atlas.pages.find((p) => p.group === `lang-${code}`).file.replace(/\.png$/, '.webp')];
const fileOf = (r) => new URL(r.url()).pathname.split('/').pop();

// The card's texts, from the credits down to the version line, as a screenshot's pixels.
async function cardTexts(page) {
  const top = await h.toScreen(page, [-7, info.get('made_by').at[1] + 0.4]);
  const bottom = await h.toScreen(page, [7, info.get('version').at[1] - 0.3]);
  const clip = { x: Math.round(top.x), y: Math.round(top.y), width: Math.round(bottom.x - top.x), height: Math.round(bottom.y - top.y) };
  return page.screenshot({ clip });
}

describe('a language chosen offline', () => {
  let ctx;
  before(async () => {
    ctx = await h.start();
  });
  after(async () => ctx?.close());

  it('keeps the card in the language in use until the chosen one\'s texts come back with the network', async () => {
    const failed = [];
    const finished = [];
    ctx.context.on('requestfailed', (r) => failed.push(fileOf(r)));
    ctx.context.on('requestfinished', async (r) => {
      const response = await r.response();
      if (response && response.ok()) finished.push(fileOf(r));
    });
    const page = await h.openGame(ctx, '&seed=3');
    // Installed: the offline cache holds the game and the English texts, not the French.
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 60000 });
    await h.until(async () => finished.includes(textsOf('en')), 'the English texts fetched', { timeout: 60000 });

    // Into the information screen through the grown-up question.
    const question = h.firstQuestion(3, 0);
    let from = await h.eventCount(page);
    await h.tap(page, menu.get('button_info').at);
    for (const key of question.keys) await h.tap(page, key);
    await h.tap(page, question.way);
    await h.waitForEvent(page, (e) => e.event === 'scene' && e.name === 'Info', { from });
    let english = null;
    await h.until(async () => {
      english = await cardTexts(page);
      return (await h.distinctColours(page, english, null, 2)) > 8;
    }, 'the card\'s English texts are drawn', { timeout: 30000 });

    await ctx.context.setOffline(true);
    await page.waitForFunction(() => navigator.onLine === false, null, { timeout: 10000 });
    from = await h.eventCount(page);
    await h.tap(page, info.get('language_choice').at);
    await h.tap(page, info.get('language_fr').at);
    await h.waitForEvent(page, (e) => e.event === 'language' && e.language === 'fr', { from });
    await h.until(async () => failed.includes(textsOf('fr')), 'the French texts could not be fetched', { timeout: 30000 });
    // The panel closes and the card is drawn again: with its texts as they were.
    await h.frames(page, 10);
    await h.until(async () => (await cardTexts(page)).equals(english), 'the card shows its English texts offline',
      { timeout: 30000 }).finally(() => h.screenshot(page, 'language-chosen-offline.png'));

    await ctx.context.setOffline(false);
    await h.until(async () => finished.includes(textsOf('fr')), 'the French texts fetched once online', { timeout: 60000 });
    let french = null;
    await h.until(async () => {
      french = await cardTexts(page);
      return !french.equals(english) && (await h.distinctColours(page, french, null, 2)) > 8;
    }, 'the card shows its French texts', { timeout: 30000 }).finally(() => h.screenshot(page, 'language-chosen-online.png'));
  });
});
