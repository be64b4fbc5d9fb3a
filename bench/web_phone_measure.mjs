// Measures the web build as a mid-range phone meets it, for scripts/bench.sh, and prints
// one JSON object. Headless Chromium gets the phone's network and CPU through the DevTools
// protocol (Network.emulateNetworkConditions, Emulation.setCPUThrottlingRate) and the
// site comes from the project's own server (platform/web/serve.mjs, with its compressed
// copies), as `./play --web` serves it:
//
//   network            the conditions: down and up in bit/s, round trip in ms, CPU slowdown
//   first_frame_ms     per cold start (a fresh browser profile each): from navigation to
//                      the first frame after the game's first scene began
//   first_frame_bytes  the bytes that came over the network by then, for the page and its
//                      workers (bodies as sent, headers included), median of the starts
//   first_frame_files  ... which files, with the bytes of each, of the first start
//   program_arrived_ms per cold start: when the program's last byte had arrived (its
//                      download's end in the page's resource timing); the rest until the
//                      first frame is the program's start
//   drag_frames        the main thread's time in each frame while a finger drags a picture
//                      round in the first fruit level (ms, from the browser's trace: the
//                      tasks run from one animation frame to the next, waiting for the
//                      compositor to take the frame included)
//   drag_game_frames   ... of which the game's own frame: its animation-frame callback (ms)
//   missing            why the figures are missing, when they are
//
//   node bench/web_phone_measure.mjs SITE_DIR
import { resolve } from 'node:path';

import { waitForFirstFrame, watchFirstFrame } from './web_first_frame.mjs';
import { PHONE, emulatePhone } from './web_phone_conditions.mjs';

const site = resolve(process.argv[2] || 'build-web/site');
const COLD_STARTS = 5;

const result = {
  network: { down_bits_per_s: PHONE.down, up_bits_per_s: PHONE.up, round_trip_ms: PHONE.roundTripMs, cpu_slowdown: PHONE.cpuSlowdown },
};
function print() {
  process.stdout.write(`${JSON.stringify(result)}\n`);
}

let h;
try {
  process.env.WEB_SITE_DIR = site;
  h = await import('../platform/web/tests/harness.mjs');
} catch (e) {
  result.missing = `no browser driver (${String(e.message || e).split('\n')[0]})`;
  print();
  process.exit(0);
}

// The phone's network and CPU for a page; returns its DevTools session, and the list that
// records what each request of the page and its workers brought over the network:
// [{ url, bytes, finished }] (bytes: the body as sent and the headers; finished: the
// wall-clock time in ms).
async function asPhone(context, page) {
  const transfers = [];
  context.on('requestfinished', async (request) => {
    try {
      const { responseBodySize, responseHeadersSize } = await request.sizes();
      const timing = request.timing();
      transfers.push({ url: request.url(), bytes: responseBodySize + responseHeadersSize, finished: timing.startTime + timing.responseEnd });
    } catch (e) { /* the browser closed first: a request after the measured frame */ }
  });
  const session = await emulatePhone(context, page);
  return { session, transfers };
}

// The renderer's main thread in a trace (the one that ran the game's frames): for each
// frame, from one animation frame to the next, the time of the tasks it ran (ms), and the
// time of the game's own frame in it (its animation-frame callback, ms).
function frameTimes(traceEvents) {
  const fired = new Map();  // "pid:tid" -> animation frames fired
  for (const e of traceEvents) {
    if (e.name === 'FireAnimationFrame') fired.set(`${e.pid}:${e.tid}`, (fired.get(`${e.pid}:${e.tid}`) || 0) + 1);
  }
  const [main] = [...fired.entries()].sort((a, b) => b[1] - a[1])[0] || [];
  if (!main) return { frames: [], game: [] };
  const own = traceEvents.filter((e) => `${e.pid}:${e.tid}` === main && e.ph === 'X');
  const callbacks = own.filter((e) => e.name === 'FireAnimationFrame').sort((a, b) => a.ts - b.ts);
  const tasks = own.filter((e) => e.name === 'RunTask');
  const ms = (us) => Math.round(us / 10) / 100;
  const frames = [];
  for (let i = 0; i + 1 < callbacks.length; i++) {
    const [from, to] = [callbacks[i].ts, callbacks[i + 1].ts];
    let busy = 0;
    for (const t of tasks) busy += Math.max(0, Math.min(to, t.ts + t.dur) - Math.max(from, t.ts));
    frames.push(ms(busy));
  }
  return { frames, game: callbacks.map((e) => ms(e.dur)) };
}

async function trace(session, during) {
  const events = [];
  session.on('Tracing.dataCollected', (e) => events.push(...e.value));
  const complete = new Promise((ok) => session.once('Tracing.tracingComplete', ok));
  await session.send('Tracing.start', {
    transferMode: 'ReportEvents',
    traceConfig: { includedCategories: ['toplevel', 'devtools.timeline', 'disabled-by-default-devtools.timeline'] },
  });
  await during();
  await session.send('Tracing.end');
  await complete;
  return events;
}

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

// Into the first fruit level, then a finger takes its first picture and drags it round two
// circles in 120 touch moves, one every 16 ms or as soon as the page has taken the last
// (the slowed page takes longer), and lets go where it took it.
async function dragInLevel(page, session) {
  const menu = h.scenePositions('main_menu');
  const chooser = h.scenePositions('choose');
  const fruit = [...h.scenePositions('fruit_1').values()].find((o) => (o.behaviours || []).some((b) => /^Basket\d$/.test(b.class)));
  let from = await h.eventCount(page);
  await h.tap(page, menu.get('button_start').at);
  await h.waitForEvent(page, (e) => e.event === 'scene', { from, timeout: 60000 });
  from = await h.eventCount(page);
  await h.tap(page, chooser.get('FruitLevel').at);
  await h.waitForEvent(page, (e) => e.event === 'scene' && e.name === 'fruit_1', { from, timeout: 60000 });
  await h.gameSeconds(page, 1.5, { timeout: 60000 });
  const start = await h.toScreen(page, fruit.at);
  const radius = (await h.toScreen(page, [fruit.at[0] + 1.5, fruit.at[1]])).x - start.x;
  const point = (x, y) => ({ x, y, id: 0, radiusX: 4, radiusY: 4, force: 1 });
  return trace(session, async () => {
    await session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point(start.x, start.y)] });
    for (let i = 1; i <= 120; i++) {
      const a = (i / 60) * 2 * Math.PI;
      await session.send('Input.dispatchTouchEvent', {
        type: 'touchMove', touchPoints: [point(start.x + radius * Math.sin(a), start.y - radius * (1 - Math.cos(a)))],
      });
      await sleep(16);
    }
    await session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  });
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const times = [];
const arrivals = [];
const bytes = [];
try {
  for (let run = 0; run < COLD_STARTS; run++) {
    const ctx = await h.start();
    try {
      const page = await ctx.context.newPage();
      const phone = await asPhone(ctx.context, page);
      await page.addInitScript(watchFirstFrame);
      await page.goto(`${ctx.base}index.html?events=1&fullscreen=0`, { timeout: 120000 });
      await waitForFirstFrame(page, { timeout: 120000 });
      const { shownMs, origin, programMs } = await page.evaluate(() => ({
        shownMs: window.firstFrameAt,
        origin: performance.timeOrigin,
        programMs: (performance.getEntriesByType('resource').find((e) => /\.wasm(\?|$)/.test(e.name)) || {}).responseEnd,
      }));
      times.push(Math.round(shownMs));
      if (programMs) arrivals.push(Math.round(programMs));
      await sleep(200);  // the sizes of the last requests finished
      const before = phone.transfers.filter((t) => t.url.startsWith('http') && t.finished <= origin + shownMs);
      bytes.push(before.reduce((sum, t) => sum + t.bytes, 0));
      if (run === 0) {
        result.first_frame_files = before.map((t) => ({ file: new URL(t.url).pathname.replace(/^\//, '') || 'index.html', bytes: t.bytes }));
        const { frames, game } = frameTimes(await dragInLevel(page, phone.session));
        result.drag_frames = frames;
        result.drag_game_frames = game;
      }
    } finally {
      await ctx.close();
    }
  }
  result.first_frame_ms = times;
  result.program_arrived_ms = arrivals;
  result.first_frame_bytes = median(bytes);
} catch (e) {
  process.stderr.write(`${e.stack || e}\n`);
  if (times.length) result.first_frame_ms = times;
  result.missing = `the browser run failed (${String(e.message || e).split('\n')[0]})`;
}
print();
