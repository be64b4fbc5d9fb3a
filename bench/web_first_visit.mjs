// What a first visit downloads: a fresh browser (no HTTP cache, no offline cache) opens
// the game and stays at the main menu for 20 s, while the page, its picture worker and
// the offline cache's worker fetch what they fetch. Prints one line for people and one
// JSON object:
//
//   site_bytes      every file of the site as the server sends it (its brotli copy where
//                   there is one), the other languages' texts included
//   visit_bytes     what the browser received in those 20 s, headers included, as
//                   Playwright counts each request (page, workers and offline cache alike)
//   visit_requests  ... in how many requests
//   server_bytes    what the server wrote to its sockets in that time (a second count)
//   ratio           visit_bytes / site_bytes
//   runs            the figures of each visit; the ones above are the median's
//
//   node bench/web_first_visit.mjs [SITE_DIR] [--runs N]
//
// The browser comes from the web tests' harness (platform/web/tests/harness.mjs):
// Debian's chromium driven by playwright-core from the cache that scripts/web-env.sh
// fills (WEB_NODE_MODULES).
import { existsSync, readdirSync, statSync } from 'node:fs';
import { join, resolve } from 'node:path';

const args = process.argv.slice(2);
let runs = 3;
const runsAt = args.indexOf('--runs');
if (runsAt >= 0) {
  runs = Number(args[runsAt + 1]);
  args.splice(runsAt, 2);
  if (!Number.isInteger(runs) || runs < 1 || runs > 50) {
    process.stderr.write('web_first_visit: --runs: expected a count from 1 to 50\n');
    process.exit(2);
  }
}
const site = resolve(args[0] || 'build-web/site');
if (!existsSync(join(site, 'index.html'))) {
  process.stderr.write(`web_first_visit: ${site}: no built site (scripts/build-web.sh)\n`);
  process.exit(2);
}
const STAY_MS = 20000;

// Each file as the server sends it to a browser that takes brotli.
function sentSize(dir) {
  let total = 0;
  for (const e of readdirSync(dir, { withFileTypes: true })) {
    const path = join(dir, e.name);
    if (e.isDirectory()) total += sentSize(path);
    else if (!/\.(br|gz)$/.test(e.name)) total += statSync(existsSync(`${path}.br`) ? `${path}.br` : path).size;
  }
  return total;
}

process.env.WEB_SITE_DIR = site;
const h = await import('../platform/web/tests/harness.mjs');
const { serve } = await import('../platform/web/serve.mjs');

async function visit() {
  const server = await serve(site, { port: 0 });
  const sockets = new Set();
  server.on('connection', (socket) => sockets.add(socket));
  // The harness's browser, pointed at this server instead of its own.
  const ctx = await h.start({ siteDir: site });
  const base = `http://127.0.0.1:${server.address().port}/`;
  let bytes = 0;
  let requests = 0;
  const pending = [];
  ctx.context.on('requestfinished', (r) => {
    if (!r.url().startsWith(base)) return;
    requests += 1;
    pending.push(r.sizes().then((s) => { bytes += s.responseHeadersSize + s.responseBodySize; }, () => {}));
  });
  try {
    const page = await ctx.context.newPage();
    await page.goto(`${base}index.html?events=1&fullscreen=0`);
    await h.waitForEvent(page, (e) => e.event === 'scene' && e.name === 'MainMenu', { timeout: 60000 });
    await new Promise((ok) => setTimeout(ok, STAY_MS));
    await Promise.all(pending);
    const stored = await page.evaluate(async () => {
      const names = await caches.keys();
      let count = 0;
      for (const n of names) count += (await (await caches.open(n)).keys()).length;
      return count;
    });
    const serverBytes = [...sockets].reduce((sum, s) => sum + s.bytesWritten, 0);
    return { visit_bytes: bytes, visit_requests: requests, server_bytes: serverBytes, cached_files: stored };
  } finally {
    await ctx.close();
    server.closeAllConnections?.();
    await new Promise((ok) => server.close(ok));
  }
}

const siteBytes = sentSize(site);
const each = [];
for (let i = 0; i < runs; i++) each.push(await visit());
const median = [...each].sort((a, b) => a.visit_bytes - b.visit_bytes)[Math.floor(each.length / 2)];
const result = { site_bytes: siteBytes, ...median, ratio: Math.round((median.visit_bytes / siteBytes) * 1000) / 1000, runs: each };
process.stdout.write(`first visit: ${median.visit_bytes} bytes in ${median.visit_requests} requests over ${STAY_MS / 1000} s ` +
  `(server: ${median.server_bytes}), the compressed site ${siteBytes} bytes: ${result.ratio}x\n`);
process.stdout.write(`${JSON.stringify(result)}\n`);
