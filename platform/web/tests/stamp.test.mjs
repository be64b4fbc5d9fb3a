// The naming of a built site's files by their contents (stamp_site.mjs), on a small
// site of a few files: every changeable file gets its hash in its name, the page, the
// manifest and the worker name them and the worker's list holds each file's SHA-256; a
// stamped site stamped again keeps its names; a site with a damaged or doubled file is
// refused, naming it.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, describe, it } from 'node:test';

import { stampSite } from '../stamp_site.mjs';

const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');
const FILES = {
  'page.js': 'page();',
  'little-sorters.js': 'program();',
  'little-sorters.wasm': '\0asm program',
  'little-sorters.data': 'data',
  'title.webp': 'RIFF title',
  'atlas-0.webp': 'RIFF first page',
  'atlas-1.webp': 'RIFF German texts',
  'icons/icon-192.png': 'small icon',
  'icons/icon-512.png': 'large icon',
};

function siteWith(files) {
  const dir = mkdtempSync(join(tmpdir(), 'little-sorters-stamp-'));
  mkdirSync(join(dir, 'icons'));
  for (const [name, text] of Object.entries(files)) writeFileSync(join(dir, name), text);
  const atlas = join(dir, '..', `${dir.split('/').pop()}-atlas.json`);
  writeFileSync(atlas, JSON.stringify({ pages: [{ file: 'atlas-0.png', group: 'first' }, { file: 'atlas-1.png', group: 'lang-de' }] }));
  return { dir, atlas };
}
const listing = (dir) => readdirSync(dir, { recursive: true }).filter((f) => f !== 'icons').sort();
const workerConstant = (dir, name) => JSON.parse(new RegExp(`^const ${name} = (.*);$`, 'm').exec(readFileSync(join(dir, 'sw.js'), 'utf8'))[1]);

describe('naming a site by its contents', () => {
  const made = [];
  afterEach(() => { while (made.length) rmSync(made.pop(), { recursive: true, force: true }); });

  it('names every changeable file by its hash, and the page, the manifest and the worker by those names', () => {
    const { dir, atlas } = siteWith(FILES);
    made.push(dir, atlas);
    const version = stampSite(dir, atlas);
    const expected = Object.fromEntries(Object.entries(FILES).map(([plain, text]) => {
      const digest = sha256(text);
      return [plain, plain.replace(/(\.[^./]+)$/, `.${digest.slice(0, 8)}$1`)];
    }));
    assert.deepEqual(listing(dir), [...Object.values(expected), 'index.html', 'manifest.webmanifest', 'sw.js'].sort());
    const page = readFileSync(join(dir, 'index.html'), 'utf8');
    assert.deepEqual(JSON.parse(/id="game-files">(.*?)<\/script>/.exec(page)[1]), expected);
    for (const plain of ['page.js', 'little-sorters.js', 'little-sorters.wasm', 'little-sorters.data', 'title.webp']) {
      assert.ok(page.includes(`"${expected[plain]}"`), plain);
    }
    assert.ok(page.includes(`content="${version}"`));
    assert.doesNotMatch(page, /@[A-Z_]+(\([^)]*\))?@/);
    const manifest = JSON.parse(readFileSync(join(dir, 'manifest.webmanifest'), 'utf8'));
    assert.deepEqual(manifest.icons.map((i) => i.src), [expected['icons/icon-192.png'], expected['icons/icon-512.png']]);
    // The worker's list: every file it may store with the SHA-256 of the bytes written.
    const list = workerConstant(dir, 'FILES');
    assert.deepEqual(Object.keys(list).sort(), listing(dir).filter((f) => f !== 'sw.js'));
    for (const [name, digest] of Object.entries(list)) assert.equal(digest, sha256(readFileSync(join(dir, name))), name);
    assert.deepEqual(workerConstant(dir, 'LANGUAGE_PAGES'), { de: [expected['atlas-1.webp']] });
    assert.match(readFileSync(join(dir, 'sw.js'), 'utf8'), new RegExp(`^const VERSION = '${version}';$`, 'm'));

    // Stamped again: the same names and version; a file changed under its plain name gets
    // a new one, and a new version.
    assert.equal(stampSite(dir), version);
    assert.deepEqual(workerConstant(dir, 'LANGUAGE_PAGES'), { de: [expected['atlas-1.webp']] });
    rmSync(join(dir, expected['atlas-1.webp']));
    writeFileSync(join(dir, 'atlas-1.webp'), 'RIFF German texts, second');
    assert.notEqual(stampSite(dir), version);
    const renamed = `atlas-1.${sha256('RIFF German texts, second').slice(0, 8)}.webp`;
    assert.ok(listing(dir).includes(renamed));
    assert.deepEqual(workerConstant(dir, 'LANGUAGE_PAGES'), { de: [renamed] });
  });

  for (const [what, damage, message] of [
    ['a named file whose bytes are not its name\'s', (dir) => writeFileSync(join(dir, 'atlas-0.00000000.webp'), 'cut sh'),
      /atlas-0\.00000000\.webp: its name says 00000000 but its bytes hash to [0-9a-f]{8}/],
    ['two files for one name', (dir) => writeFileSync(join(dir, `page.${sha256('old page').slice(0, 8)}.js`), 'old page'),
      /page\.([0-9a-f]{8}\.)?js: .*page\.([0-9a-f]{8}\.)?js is page\.js too/],
  ]) {
    it(`refuses a site with ${what}, naming the file`, () => {
      const { dir, atlas } = siteWith(FILES);
      made.push(dir, atlas);
      damage(dir);
      assert.throws(() => stampSite(dir, atlas), message);
    });
  }
});
