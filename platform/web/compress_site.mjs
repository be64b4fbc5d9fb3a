// Writes the compressed copies a static host serves in place of each file of a built
// site: FILE.br (brotli, quality 11) and FILE.gz (gzip, level 9) beside FILE. Copies already
// there are made anew, and a copy that is not smaller than its file is left out (the
// WebP and PNG pictures are compressed already), so that the host sends the file itself.
//
//   node platform/web/compress_site.mjs SITE_DIR
//
// Run it last, after everything else that writes the site (the stamping of the page and
// the offline cache's worker included): a copy stands for its file as it was then.
import { readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

export const COPIES = [
  ['.br', (data) => brotliCompressSync(data, {
    params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: data.length },
  })],
  ['.gz', (data) => gzipSync(data, { level: 9 })],
];
const isCopy = (name) => COPIES.some(([suffix]) => name.endsWith(suffix));

function filesOf(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((e) => {
    const path = join(dir, e.name);
    if (e.isDirectory()) return filesOf(path);
    return isCopy(e.name) ? [] : [path];
  });
}

export function compressSite(site) {
  for (const file of filesOf(site)) {
    const data = readFileSync(file);
    for (const [suffix, compress] of COPIES) {
      const copy = compress(data);
      if (copy.length < data.length) writeFileSync(file + suffix, copy);
      else rmSync(file + suffix, { force: true });
    }
  }
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  if (process.argv.length !== 3) {
    process.stderr.write('usage: node platform/web/compress_site.mjs SITE_DIR\n');
    process.exit(2);
  }
  compressSite(process.argv[2]);
}
