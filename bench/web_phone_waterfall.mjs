// Where a phone's first interactive frame goes, for finding what to cut next (not part of
// scripts/bench.sh's table): for each cold start on the phone's network and CPU (the same
// conditions as bench/web_phone_measure.mjs), every file the page fetched with when it was
// asked for, when its first byte and its last byte came (ms from navigation) and its bytes
// as sent, when `main` began (ms from navigation) and the program's own start phases
// (`?start-times=1`: ms from `main`). With `localhost` after the count, the same on the
// harness's own network and CPU, as bench/web_measure.mjs measures its first frame.
//
//   node bench/web_phone_waterfall.mjs SITE_DIR [COLD_STARTS] [localhost]
//
// (WEB_NODE_MODULES names the browser tests' node_modules, as scripts/bench.sh sets it.)
import { resolve } from 'node:path';

import { PHONE, emulatePhone } from './web_phone_conditions.mjs';
import { waitForFirstFrame, watchFirstFrame } from './web_first_frame.mjs';

const site = resolve(process.argv[2] || 'build-web/site');
const starts = Number(process.argv[3] || 3);
const asPhone = process.argv[4] !== 'localhost';
process.env.WEB_SITE_DIR = site;
const h = await import('../platform/web/tests/harness.mjs');

const name = (url) => new URL(url).pathname.replace(/^\//, '') || 'index.html';
for (let run = 0; run < starts; run++) {
  const ctx = await h.start();
  try {
    const page = await ctx.context.newPage();
    const printed = [];
    page.on('console', (m) => printed.push(m.text()));
    const files = [];
    ctx.context.on('requestfinished', async (request) => {
      try {
        const t = request.timing();
        const { responseBodySize, responseHeadersSize } = await request.sizes();
        files.push({ url: request.url(), start: t.startTime, first: t.responseStart, last: t.responseEnd,
          bytes: responseBodySize + responseHeadersSize });
      } catch (e) { /* the browser closed first */ }
    });
    if (asPhone) await emulatePhone(ctx.context, page);
    await page.addInitScript(watchFirstFrame);
    await page.goto(`${ctx.base}index.html?events=1&fullscreen=0&start-times=1`, { timeout: 120000 });
    await waitForFirstFrame(page, { timeout: 120000 });
    const { shown, origin } = await page.evaluate(() => ({ shown: window.firstFrameAt, origin: performance.timeOrigin }));
    await new Promise((ok) => setTimeout(ok, 300));  // the last requests' sizes, the start times
    console.log(`cold start ${run + 1}: first interactive frame at ${Math.round(shown)} ms (${asPhone ? PHONE.label : 'localhost'})`);
    console.log('  file                          asked  first   last    bytes');
    for (const f of files.filter((x) => x.url.startsWith('http')).sort((a, b) => a.start - b.start)) {
      const at = (ms) => String(Math.round(f.start - origin + ms)).padStart(6);
      if (f.start - origin > shown) continue;
      console.log(`  ${name(f.url).padEnd(28)} ${String(Math.round(f.start - origin)).padStart(6)} ${at(f.first)} ${at(f.last)} ${String(f.bytes).padStart(8)}`);
    }
    const phases = printed.map((t) => { try { return JSON.parse(t); } catch (e) { return null; } }).find((j) => j && j.start_ms);
    // The program's clock says when main began by the wall clock, which the page's origin
    // is on too (both in milliseconds here).
    const mainAt = phases ? Math.round(phases.main_realtime_ns / 1e6 - origin) : '?';
    console.log(`  main at ${mainAt} ms; start (ms from main): ${phases ? JSON.stringify(phases.start_ms) : 'not printed'}`);
  } finally {
    await ctx.close();
  }
}
process.exit(0);
