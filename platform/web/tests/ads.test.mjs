// The browser's ad network, against a stand-in for the network's script that the test
// serves in place of the real one (no request leaves this machine): the page loads it
// only where the settings name a publisher, with the publisher's client and test mode;
// every request carries the child age treatment; the break is asked for at the 7th and
// the 14th chooser visit; while an ad shows the game's time stands still and its sound
// is paused; and whatever the network answers, or if it never does, throws, or cannot be
// loaded, the game reaches the next chooser visit and plays on. With the shipped
// settings, seven visits fetch nothing from any host but the page's own.
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import * as h from './harness.mjs';

const menu = h.scenePositions('main_menu');
const chooser = h.scenePositions('choose');
const client = 'ca-pub-1234567890123456';
const networkHost = 'pagead2.googlesyndication.com';

// A copy of the site whose packaged settings name a publisher: the settings file's bytes
// in the program's data are overwritten in place with a text of the same length (the
// package's table of files keeps its offsets), and the compressed copies of the data go.
function siteWithPublisher(test) {
  const dir = mkdtempSync(join(tmpdir(), 'little-sorters-ads-'));
  cpSync(h.site, dir, { recursive: true });
  const shipped = readFileSync(join(h.root, 'content/settings.json'));
  const wanted = Buffer.from(JSON.stringify({ web_ads: { client, test } }));
  assert.ok(wanted.length <= shipped.length, 'the publisher\'s settings fit in the shipped file\'s place');
  const replacement = Buffer.concat([wanted, Buffer.alloc(shipped.length - wanted.length, ' ')]);
  const dataFile = readdirSync(dir).find((f) => f.endsWith('.data'));
  assert.ok(dataFile, 'the site has the program\'s data');
  const data = readFileSync(join(dir, dataFile));
  const at = data.indexOf(shipped);
  assert.ok(at >= 0, 'the shipped settings are in the program\'s data');
  assert.equal(data.indexOf(shipped, at + 1), -1, 'once');
  replacement.copy(data, at);
  writeFileSync(join(dir, dataFile), data);
  for (const f of [`${dataFile}.br`, `${dataFile}.gz`]) rmSync(join(dir, f), { force: true });
  return dir;
}

// The stand-in for the network's script. It notes its own tag, and every push onto the
// queue (adConfig and adBreak alike) with the age treatment in force at that moment,
// and answers each break as window.standinAnswer says: a breakStatus (with an ad
// between beforeAd and afterAd for 'viewed' and 'dismissed', which the test ends with
// window.standinEndAd()), 'never', or 'throw'.
const standin = `(() => {
  const seen = window.standinSeen = window.standinSeen || { tags: [], pushes: [], breaks: 0, showing: false };
  const me = document.currentScript;
  seen.tags.push({ client: me.getAttribute('data-ad-client'), test: me.getAttribute('data-adbreak-test'),
    ageTreatment: me.getAttribute('data-tag-for-age-treatment'), src: me.src });
  const queued = Array.from(window.adsbygoogle || []);
  const npa = window.adsbygoogle && window.adsbygoogle.requestNonPersonalizedAds;
  function push(o) {
    seen.pushes.push({ type: o.type || null, name: o.name || null, sound: o.sound || null,
      preload: o.preloadAdBreaks || null, ageTreatment: window.google_tag_for_age_treatment,
      npa: window.adsbygoogle.requestNonPersonalizedAds });
    if (!o.type) return;
    seen.breaks++;
    const answer = window.standinAnswer;
    if (answer === 'throw') throw new Error('stand-in: the network failed');
    if (answer === 'never') return;
    const done = (status) => o.adBreakDone({ breakType: o.type, breakName: o.name, breakFormat: 'interstitial',
      breakStatus: status });
    setTimeout(() => {
      if (answer !== 'viewed' && answer !== 'dismissed') return done(answer);
      o.beforeAd();
      seen.showing = true;
      window.standinEndAd = () => {
        seen.showing = false;
        o.afterAd();
        done(answer);
      };
    }, 30);
  }
  window.adsbygoogle = { push, requestNonPersonalizedAds: npa, loaded: true };
  for (const o of queued) push(o);
})();`;

// Routes every request that leaves the page's own host: the network's script to the
// stand-in (or to a failure), anything else refused; each one is noted in `away`.
async function routeAway(ctx, { scriptFails = false } = {}) {
  const own = new URL(ctx.base).host;
  const away = [];
  await ctx.context.route('**/*', (route) => {
    const url = new URL(route.request().url());
    if (url.host === own) return route.continue();
    away.push(url.href);
    if (url.host === networkHost && url.pathname === '/pagead/js/adsbygoogle.js' && !scriptFails)
      return route.fulfill({ status: 200, contentType: 'text/javascript', body: standin });
    return route.abort('connectionrefused');
  });
  return away;
}

// From the main menu into the chooser, counting one visit; back to the menu with its
// return button once the chooser has answered a frame.
async function visitChooser(page) {
  const from = await h.eventCount(page);
  await h.tap(page, menu.get('button_start').at);
  await h.waitForEvent(page, (e) => e.event === 'scene' && e.name === 'Choose', { from });
}
async function backToMenu(page) {
  const from = await h.eventCount(page);
  await h.tap(page, chooser.get('MainMenu').at);
  await h.waitForEvent(page, (e) => e.event === 'scene' && e.name === 'MainMenu', { from, timeout: 20000 });
}

const seen = (page) => page.evaluate(() => window.standinSeen || null);

describe('the browser\'s ad network', () => {
  // Each way the network can answer, and the two ways it can fail before it answers.
  const answers = ['viewed', 'dismissed', 'notReady', 'timeout', 'error', 'noAdPreloaded', 'frequencyCapped',
    'ignored', 'other', 'never', 'throw', 'no script'];
  let dir;
  let ctx;
  let away;
  before(async () => {
    dir = siteWithPublisher(true);
    ctx = await h.start({ serviceWorkers: 'block', siteDir: dir });
  });
  after(async () => {
    await ctx?.close();
    if (dir) rmSync(dir, { recursive: true, force: true });
  });

  for (const answer of answers) {
    it(`the game plays on after the 7th visit's break when the network answers "${answer}"`, async () => {
      await ctx.context.unroute('**/*');
      away = await routeAway(ctx, { scriptFails: answer === 'no script' });
      await ctx.context.addInitScript((a) => { window.standinAnswer = a; }, answer);
      const page = await h.openGame(ctx);
      for (let visit = 1; visit <= 6; visit++) {
        await visitChooser(page);
        await backToMenu(page);
      }
      const from = await h.eventCount(page);
      await visitChooser(page);
      await h.waitForEvent(page, (e) => e.event === 'ad' && e.action === 'show', { from });

      if (answer === 'viewed' || answer === 'dismissed') {
        await h.until(async () => (await seen(page))?.showing, 'the stand-in shows its ad');
        // While the ad shows, frames come and go but the game's time stands still, and
        // its sound is paused.
        const { time } = await h.gameClock(page);
        await h.frames(page, 30);
        assert.equal((await h.gameClock(page)).time, time, 'no game time passes during the ad');
        assert.notEqual(await h.audioState(page), 'running', 'the sound is paused during the ad');
        await page.evaluate(() => window.standinEndAd());
        await h.gameSeconds(page, 0.2);
      }
      // The game goes on: its return button takes it to the menu, and the next visit comes.
      await backToMenu(page);
      await visitChooser(page);
      const s = await seen(page);
      if (answer === 'no script') {
        assert.equal(s, null, 'nothing of the network ran');
        assert.ok(away.some((u) => u.includes(`${networkHost}/pagead/js/adsbygoogle.js`)));
      } else {
        assert.equal(s.breaks, 1, 'one break at the 7th visit, none at the 8th');
        // The tag: the client, test mode, the child age treatment; and on every push.
        assert.equal(s.tags.length, 1);
        assert.equal(s.tags[0].client, client);
        assert.equal(s.tags[0].test, 'on');
        assert.equal(s.tags[0].ageTreatment, '1');
        // The network's own address, never stamped with the site's version.
        assert.equal(s.tags[0].src, `https://${networkHost}/pagead/js/adsbygoogle.js?client=${client}`);
        assert.ok(s.pushes.length >= 2);
        for (const p of s.pushes) {
          assert.equal(p.ageTreatment, 1, `child age treatment on ${JSON.stringify(p)}`);
          assert.equal(p.npa, 1, `no personalised ads on ${JSON.stringify(p)}`);
        }
        const breaks = s.pushes.filter((p) => p.type);
        assert.deepEqual(breaks.map((p) => [p.type, p.name]), [['next', 'video']]);
        const config = s.pushes.filter((p) => p.sound);
        assert.ok(config.length >= 1 && config[0].preload === 'on', 'adConfig at the start');
      }
      assert.deepEqual(away.filter((u) => !u.includes(networkHost)), [], 'no other host');
      await page.close();
    });
  }

  it('one break at the 7th visit and one at the 14th; the sound switch reaches adConfig', async () => {
    await ctx.context.unroute('**/*');
    away = await routeAway(ctx);
    // A network that never answers: the 14th visit's break comes only if the 7th's ended.
    await ctx.context.addInitScript(() => { window.standinAnswer = 'never'; });
    const page = await h.openGame(ctx);
    const breaksAt = [];
    for (let visit = 1; visit <= 14; visit++) {
      const before = (await seen(page))?.breaks || 0;
      const from = await h.eventCount(page);
      await visitChooser(page);
      if (visit % 7 === 0) {
        await h.waitForEvent(page, (e) => e.event === 'ad' && e.action === 'show', { from });
        await h.until(async () => (await seen(page)).breaks > before, 'the break reaches the network');
      }
      if (((await seen(page))?.breaks || 0) > before) breaksAt.push(visit);
      await backToMenu(page);
    }
    assert.deepEqual(breaksAt, [7, 14]);
    // The sound switch in the main menu, off: the network hears it.
    await h.tap(page, menu.get('button_audio').at);
    await h.until(async () => (await seen(page)).pushes.some((p) => p.sound === 'off'), 'adConfig with the sound off');
    await page.close();
  });
});

describe('with the shipped settings', () => {
  let ctx;
  before(async () => {
    ctx = await h.start({ serviceWorkers: 'block' });
  });
  after(async () => {
    await ctx?.close();
  });

  it('seven chooser visits show the game\'s own break card and fetch nothing from any other host', async () => {
    const away = await routeAway(ctx);
    const page = await h.openGame(ctx);
    for (let visit = 1; visit <= 6; visit++) {
      await visitChooser(page);
      await backToMenu(page);
    }
    const from = await h.eventCount(page);
    await visitChooser(page);
    await h.waitForEvent(page, (e) => e.event === 'ad' && e.action === 'show', { from });
    await h.gameSeconds(page, 1);
    assert.deepEqual(away, []);
    assert.equal(await seen(page), null, 'no network script');
    await page.close();
  });
});
