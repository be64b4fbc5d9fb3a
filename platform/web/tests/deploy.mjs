// New versions of a built site, as a publisher makes and copies them: a copy of a site
// with some of its files changed (written under their plain names), named and stamped
// as the build does, then copied onto the served folder file by file, in any order,
// over what is there, the older versions' files staying.
import { createHash } from 'node:crypto';
import { copyFileSync, cpSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, relative, sep } from 'node:path';

import { compressSite } from '../compress_site.mjs';
import { stampSite } from '../stamp_site.mjs';
import { siteNames } from './harness.mjs';

export const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

function filesOf(dir, base = dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((e) => {
    const path = join(dir, e.name);
    return e.isDirectory() ? filesOf(path, base) : [relative(base, path).split(sep).join('/')];
  });
}

// A new version made from the site in `from` (a folder that holds one version): `changes`
// maps plain names to functions from the old bytes to the new. Returns {dir, version,
// names (plain -> name on the site), bytes(plain), files (every file of the folder,
// compressed copies too), remove()}.
export function newVersion(from, changes) {
  const dir = mkdtempSync(join(tmpdir(), 'little-sorters-version-'));
  cpSync(from, dir, { recursive: true });
  const before = siteNames(dir);
  for (const [plain, change] of Object.entries(changes)) {
    const old = join(dir, before[plain]);
    const bytes = change(readFileSync(old));
    for (const suffix of ['', '.br', '.gz']) rmSync(old + suffix, { force: true });
    writeFileSync(join(dir, plain), bytes);
  }
  const version = stampSite(dir);
  compressSite(dir);
  const names = siteNames(dir);
  return {
    dir,
    version,
    names,
    bytes: (plain) => readFileSync(join(dir, names[plain] || plain)),
    files: filesOf(dir).sort(),
    remove: () => rmSync(dir, { recursive: true, force: true }),
  };
}

// Copies `files` (names within the version's folder) of a version onto the served folder.
export function copyOnto(version, served, files = version.files) {
  for (const f of files) {
    mkdirSync(dirname(join(served, f)), { recursive: true });
    copyFileSync(join(version.dir, f), join(served, f));
  }
}

// A change that leaves a file working: text after a script, a custom section after a
// WebAssembly module (id 0, its size, its name, its bytes), bytes after a WebP picture's
// last chunk (outside the RIFF size it declares, which decoders read up to).
export const withMark = {
  script: (mark) => (bytes) => Buffer.concat([bytes, Buffer.from(`\nwindow.deployed = '${mark}';\n`)]),
  comment: (mark) => (bytes) => Buffer.concat([bytes, Buffer.from(`\n// ${mark}\n`)]),
  program: (mark) => (bytes) => {
    const name = Buffer.from('deployed');
    const body = Buffer.concat([Buffer.from([name.length]), name, Buffer.from(mark)]);
    if (body.length > 127) throw new Error(`${mark}: too long for one byte of size`);
    return Buffer.concat([bytes, Buffer.from([0, body.length]), body]);
  },
  picture: (mark) => (bytes) => Buffer.concat([bytes, Buffer.from(mark)]),
};
