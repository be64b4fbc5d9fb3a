// The development server (platform/web/serve.mjs) on a small folder of its own: the
// compressed copies are sent only where the request takes them, with the type of the
// file they stand for; revalidation answers 304; nothing outside the folder is served,
// not even through a link in it; its command line.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { request } from 'node:http';
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, utimesSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, it } from 'node:test';
import { brotliCompressSync, brotliDecompressSync, gunzipSync, gzipSync } from 'node:zlib';

import { chooseEncoding, serve } from '../serve.mjs';

const program = Buffer.from('x'.repeat(4000));  // stands for little-sorters.wasm

// A raw request (node's fetch would undo the encoding): the status, the headers, the body.
function get(port, path, headers = {}, method = 'GET') {
  return new Promise((ok, fail) => {
    const req = request({ host: '127.0.0.1', port, path, method, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => ok({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', fail);
    req.end();
  });
}

const serveScript = join(dirname(fileURLToPath(import.meta.url)), '..', 'serve.mjs');

describe('the development server', () => {
  let dir;
  let server;
  let port;
  let linkedServer;  // the same folder served through a link to it
  before(async () => {
    const base = mkdtempSync(join(tmpdir(), 'little-sorters-serve-'));
    dir = join(base, 'site');
    mkdirSync(join(dir, 'icons'), { recursive: true });
    writeFileSync(join(base, 'secret.txt'), 'outside the site');
    writeFileSync(join(base, 'secret.txt.gz'), gzipSync('outside the site'));
    writeFileSync(join(dir, 'index.html'), '<!doctype html><title>game</title>');
    writeFileSync(join(dir, 'index.html.gz'), gzipSync('<!doctype html><title>game</title>'));
    writeFileSync(join(dir, 'little-sorters.wasm'), program);
    writeFileSync(join(dir, 'little-sorters.wasm.br'), brotliCompressSync(program));
    writeFileSync(join(dir, 'little-sorters.wasm.gz'), gzipSync(program));
    writeFileSync(join(dir, 'atlas-0.webp'), 'RIFF....WEBP');
    writeFileSync(join(dir, 'icons', 'icon-192.png'), 'png');
    // page.js changed by hand after the build: its copy is an hour older.
    writeFileSync(join(dir, 'page.js'), 'changed();');
    writeFileSync(join(dir, 'page.js.br'), brotliCompressSync('before();'));
    const hourAgo = new Date(Date.now() - 3600 * 1000);
    utimesSync(join(dir, 'page.js.br'), hourAgo, hourAgo);
    // Links: out of the folder (to a folder, to a file, as a compressed copy), inside it,
    // and one that leads to itself.
    symlinkSync(base, join(dir, 'outside-link'));
    symlinkSync(join(base, 'secret.txt'), join(dir, 'secret.js'));
    writeFileSync(join(dir, 'notes.html'), 'inside');
    symlinkSync(join(base, 'secret.txt.gz'), join(dir, 'notes.html.gz'));
    symlinkSync('page.js', join(dir, 'page-link.js'));
    symlinkSync('icons', join(dir, 'icons-link'));
    symlinkSync('loop', join(dir, 'loop'));
    symlinkSync(dir, join(base, 'site-link'));
    server = await serve(dir, { port: 0 });
    port = server.address().port;
    linkedServer = await serve(join(base, 'site-link'), { port: 0 });
  });
  after(async () => {
    await new Promise((ok) => server.close(ok));
    await new Promise((ok) => linkedServer.close(ok));
    rmSync(join(dir, '..'), { recursive: true, force: true });
  });

  it('sends the copy the request takes, with the file\'s type, its encoding and Vary', async () => {
    const cases = [
      // [Accept-Encoding, the encoding sent]
      ['gzip, deflate, br', 'br'],
      ['br;q=0.5, gzip', 'gzip'],
      ['gzip', 'gzip'],
      ['br', 'br'],
      ['*', 'br'],
      ['br;q=0, *', 'gzip'],
      ['gzip;q=0, br;q=0', undefined],
      ['identity', undefined],
      ['deflate', undefined],
      [undefined, undefined],
    ];
    for (const [accept, encoding] of cases) {
      const r = await get(port, '/little-sorters.wasm?v=0123456789abcdef', accept === undefined ? {} : { 'Accept-Encoding': accept });
      const what = `Accept-Encoding: ${accept}`;
      assert.equal(r.status, 200, what);
      assert.equal(r.headers['content-type'], 'application/wasm', what);
      assert.equal(r.headers['content-encoding'], encoding, what);
      assert.equal(r.headers.vary, 'Accept-Encoding', what);
      assert.equal(Number(r.headers['content-length']), r.body.length, what);
      const body = encoding === 'br' ? brotliDecompressSync(r.body) : encoding === 'gzip' ? gunzipSync(r.body) : r.body;
      assert.deepEqual(body, program, what);
    }
  });

  it('sends a file without copies, or with a copy older than itself, as it is; and a folder\'s index.html', async () => {
    const changed = await get(port, '/page.js', { 'Accept-Encoding': 'br, gzip' });
    assert.equal(changed.headers['content-type'], 'text/javascript; charset=utf-8');
    assert.equal(changed.headers['content-encoding'], undefined);
    assert.equal(changed.body.toString(), 'changed();');
    const picture = await get(port, '/atlas-0.webp', { 'Accept-Encoding': 'br, gzip' });
    assert.equal(picture.headers['content-type'], 'image/webp');
    assert.equal(picture.headers['content-encoding'], undefined);
    assert.equal(picture.headers.vary, undefined);
    assert.equal(picture.body.toString(), 'RIFF....WEBP');
    const page = await get(port, '/', { 'Accept-Encoding': 'br, gzip' });
    assert.equal(page.headers['content-type'], 'text/html; charset=utf-8');
    assert.equal(page.headers['content-encoding'], 'gzip');
    assert.equal(gunzipSync(page.body).toString(), '<!doctype html><title>game</title>');
    assert.equal((await get(port, '/icons/icon-192.png')).headers['content-type'], 'image/png');
    const head = await get(port, '/little-sorters.wasm', { 'Accept-Encoding': 'br' }, 'HEAD');
    assert.equal(head.status, 200);
    assert.equal(head.headers['content-encoding'], 'br');
    assert.equal(head.body.length, 0);
  });

  it('revalidates: no-cache with an ETag of each encoding, 304 for a copy the browser has', async () => {
    const br = await get(port, '/little-sorters.wasm', { 'Accept-Encoding': 'br' });
    const gz = await get(port, '/little-sorters.wasm', { 'Accept-Encoding': 'gzip' });
    assert.equal(br.headers['cache-control'], 'no-cache');
    assert.ok(br.headers.etag && gz.headers.etag);
    assert.notEqual(br.headers.etag, gz.headers.etag);
    const again = await get(port, '/little-sorters.wasm', { 'Accept-Encoding': 'br', 'If-None-Match': br.headers.etag });
    assert.equal(again.status, 304);
    assert.equal(again.body.length, 0);
    // The browser's copy is brotli, the request now takes only gzip: the whole file again.
    const other = await get(port, '/little-sorters.wasm', { 'Accept-Encoding': 'gzip', 'If-None-Match': br.headers.etag });
    assert.equal(other.status, 200);
    assert.equal(other.headers['content-encoding'], 'gzip');
  });

  it('serves nothing outside its folder and refuses what cannot be a file name', async () => {
    const long = 'a'.repeat(300);
    const cases = [
      // [path, status, the body sent (200 only)]
      ['/../secret.txt', 404],
      ['/%2e%2e/secret.txt', 404],
      ['/..%2fsecret.txt', 404],
      ['/icons/..%2f..%2fsecret.txt', 404],
      ['/%2e%2e%5csecret.txt', 404],
      ['/missing.js', 404],
      ['/icons/', 404],
      ['/icons', 404],
      ['/index.html%00.png', 400],
      ['/%E0%A4%A', 400],
      // Links whose real path is outside the folder are not there; inside, they are.
      ['/outside-link/secret.txt', 404],
      ['/secret.js', 404],
      ['/notes.html', 200, 'inside'],  // its gzip copy leads out: the file itself is sent
      ['/page-link.js', 200, 'changed();'],
      ['/icons-link/icon-192.png', 200, 'png'],
      ['/loop', 404],
      // Names longer than the system takes.
      [`/${long}`, 404],
      [`/${long}.js`, 404],
      [`/icons/${long}/x.png`, 404],
    ];
    for (const [path, status, body] of cases) {
      const r = await get(port, path, { 'Accept-Encoding': 'br, gzip' });
      assert.equal(r.status, status, path);
      assert.doesNotMatch(r.body.toString(), /outside the site/, path);
      if (body !== undefined) {
        assert.equal(r.headers['content-encoding'], undefined, path);
        assert.equal(r.body.toString(), body, path);
      }
    }
    const post = await get(port, '/index.html', {}, 'POST');
    assert.equal(post.status, 405);
    assert.equal(post.headers.allow, 'GET, HEAD');
    // The folder itself reached through a link: what is in it is inside, the rest is not.
    const linked = linkedServer.address().port;
    assert.equal((await get(linked, '/page.js')).body.toString(), 'changed();');
    assert.equal((await get(linked, '/outside-link/secret.txt')).status, 404);
    assert.equal((await get(linked, '/secret.js')).status, 404);
  });

  it('its command line: usage, mistakes refused with a reason, a folder served', async () => {
    // Runs serve.mjs; resolves once it has ended (its output closed too), or once it says
    // it serves (then it is stopped).
    const run = async (args) => {
      const child = spawn(process.execPath, [serveScript, ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
      let stdout = '';
      let stderr = '';
      child.stderr.on('data', (c) => { stderr += c; });
      const serving = new Promise((ok) => child.stdout.on('data', (c) => {
        stdout += c;
        if (/^serving /.test(stdout) && stdout.includes('\n')) ok('serving');
      }));
      const exited = once(child, 'close').then(([code]) => code);
      const first = await Promise.race([serving, exited]);
      if (first === 'serving') {
        const address = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(stdout);
        const page = address ? await get(Number(address[1]), '/page.js') : null;
        child.kill();
        await exited;
        return { code: 'serving', stdout, stderr, page: page && page.body.toString() };
      }
      return { code: first, stdout, stderr };
    };
    const cases = [
      // [arguments, exit status ('serving': it serves), what it prints (stdout, then stderr)]
      [['--help'], 0, /^usage: node serve\.mjs /, /^$/],
      [['-h', dir], 0, /^usage: /, /^$/],
      // (the request's line may or may not be written before it is stopped)
      [['--port', '0', dir], 'serving', /^serving .* at http:\/\/127\.0\.0\.1:\d+\/ /, /^(200 \/page\.js\n)?$/],
      [['--bogus', dir], 2, /^$/, /unknown option --bogus\nusage: /],
      [['--port'], 2, /^$/, /--port needs a value/],
      [['--host', '', dir], 2, /^$/, /--host needs a value/],
      [['--port', 'eighty', dir], 2, /^$/, /--port: expected a port number .*got eighty/],
      [['--port', '65536', dir], 2, /^$/, /got 65536/],
      [[dir, dir], 2, /^$/, /one folder only/],
      [[join(dir, 'missing')], 1, /^$/, /missing: no such folder/],
      [[join(dir, 'page.js')], 1, /^$/, /page\.js: not a folder/],
    ];
    for (const [args, code, stdout, stderr] of cases) {
      const what = args.join(' ');
      const r = await run(args);
      assert.equal(r.code, code, `${what}: ${r.stderr}`);
      assert.match(r.stdout, stdout, what);
      assert.match(r.stderr, stderr, what);
      if (code === 'serving') assert.equal(r.page, 'changed();', what);
    }
  });

  it('chooses among the copies there are', () => {
    const cases = [
      // [Accept-Encoding, copies there are, chosen]
      ['br, gzip', ['gzip'], 'gzip'],
      ['br, gzip', [], null],
      ['br', ['gzip'], null],
      ['BR;Q=1.0', ['br'], 'br'],
      ['gzip;q=0.8, br;q=0.9', ['br', 'gzip'], 'br'],
      ['gzip;q=1, br;q=0.9', ['br', 'gzip'], 'gzip'],
      ['gzip;q=oops', ['gzip'], null],
      ['', ['br', 'gzip'], null],
    ];
    for (const [accept, there, chosen] of cases) {
      assert.equal(chooseEncoding(accept, new Set(there)), chosen, `${accept} of ${there}`);
    }
  });
});
