// The development server (platform/web/serve.mjs) on a small folder of its own: the
// compressed copies are sent only where the request takes them, with the type of the
// file they stand for; revalidation answers 304; nothing outside the folder is served.
import assert from 'node:assert/strict';
import { request } from 'node:http';
import { mkdirSync, mkdtempSync, rmSync, utimesSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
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

describe('the development server', () => {
  let dir;
  let server;
  let port;
  before(async () => {
    const base = mkdtempSync(join(tmpdir(), 'little-sorters-serve-'));
    dir = join(base, 'site');
    mkdirSync(join(dir, 'icons'), { recursive: true });
    writeFileSync(join(base, 'secret.txt'), 'outside the site');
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
    server = await serve(dir, { port: 0 });
    port = server.address().port;
  });
  after(async () => {
    await new Promise((ok) => server.close(ok));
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
    const cases = [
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
    ];
    for (const [path, status] of cases) {
      const r = await get(port, path, { 'Accept-Encoding': 'br, gzip' });
      assert.equal(r.status, status, path);
      assert.doesNotMatch(r.body.toString(), /outside the site/, path);
    }
    const post = await get(port, '/index.html', {}, 'POST');
    assert.equal(post.status, 405);
    assert.equal(post.headers.allow, 'GET, HEAD');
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
