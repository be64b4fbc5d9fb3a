// Stamps a built site with its version: the version is made from the contents of every
// file of the site (the page as written, before the version goes into it); the page gets
// the version and the size of its first download (program and data, for the loading
// bar), and the offline cache's worker gets the version, the list of files it stores at
// once and the pages of the grown-ups' texts by language (from the atlas index: the pages
// of group "lang-LANG"), of which it stores only the browser's language's at once.
//
//   node platform/web/stamp_site.mjs SITE_DIR [ATLAS_JSON]
//
// SITE_DIR holds every file of the site; index.html and sw.js are written from
// platform/web/page/. Prints the version.
import { createHash } from 'node:crypto';
import { readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { dirname, join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';

const pageDir = join(dirname(fileURLToPath(import.meta.url)), 'page');

function filesOf(dir, base = dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((e) => {
    const path = join(dir, e.name);
    return e.isDirectory() ? filesOf(path, base) : [relative(base, path)];
  });
}

// The site's text pages by language, { de: ['atlas-7.webp'], ... }, from the atlas index.
function languagePages(atlasIndex) {
  const pages = {};
  if (!atlasIndex) return pages;
  for (const p of JSON.parse(readFileSync(atlasIndex, 'utf8')).pages) {
    if (p.group.startsWith('lang-')) (pages[p.group.slice(5)] ||= []).push(p.file.replace(/\.png$/, '.webp'));
  }
  return pages;
}

// Returns the version it stamped.
export function stampSite(site, atlasIndex = null) {
  const pageTemplate = readFileSync(join(pageDir, 'index.html'), 'utf8');
  // The compressed copies beside the files are the host's business, not the game's.
  const files = [...new Set([...filesOf(site), 'index.html'])]
    .filter((f) => f !== 'sw.js' && !/\.(br|gz)$/.test(f)).sort();
  const hash = createHash('sha256');
  for (const f of files) {
    hash.update(f);
    hash.update(f === 'index.html' ? pageTemplate : readFileSync(join(site, f)));
  }
  const version = hash.digest('hex').slice(0, 16);
  const firstBytes = ['little-sorters.wasm', 'little-sorters.data']
    .reduce((sum, f) => sum + statSync(join(site, f)).size, 0);
  writeFileSync(join(site, 'index.html'),
    pageTemplate.replaceAll('@VERSION@', version).replaceAll('@FIRST_BYTES@', String(firstBytes)));
  const byLanguage = languagePages(atlasIndex);
  const later = new Set(Object.values(byLanguage).flat());
  writeFileSync(join(site, 'sw.js'), readFileSync(join(pageDir, 'sw.js'), 'utf8')
    .replace('@VERSION@', version).replace('@FILES@', JSON.stringify(files.filter((f) => !later.has(f))))
    .replace('@LANGUAGE_PAGES@', JSON.stringify(byLanguage)));
  return version;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  if (process.argv.length !== 3 && process.argv.length !== 4) {
    process.stderr.write('usage: node platform/web/stamp_site.mjs SITE_DIR [ATLAS_JSON]\n');
    process.exit(2);
  }
  process.stdout.write(`${stampSite(process.argv[2], process.argv[3] || null)}\n`);
}
