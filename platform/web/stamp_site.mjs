// Names a built site's files by their contents and stamps it with its version.
//
// Every file that can change between builds (the program, its script and data, the
// atlas pages, the page's script, the title picture, the icons) is renamed to carry the
// start of its SHA-256: atlas-12.webp becomes atlas-12.3f9c1ab2.webp. A name then always
// stands for the same bytes, so a page that is still open after a new version was copied
// to the host gets its own files from any static host, and a browser may keep such a file
// as long as it likes. Only index.html, sw.js and manifest.webmanifest keep their names;
// they are written from platform/web/page/ with the new names in them: the page gets the
// table of names (the program asks for its files by their plain names, see page.js), the
// version and the size of its first download (program and data, for the loading bar),
// the manifest gets its icons' names, and the offline cache's worker gets the version and
// the list of the files it stores, each with its whole SHA-256 (it stores a version only
// once every file arrived with those bytes), and the pages of the grown-ups' texts by
// language (from the atlas index: the pages of group "lang-LANG"), of which it stores only
// the browser's language's at once.
//
// A site stamped before may be stamped again, after some of its files were replaced by
// new ones under their plain names (as the tests deploy a new version): a file whose name
// already carries its hash keeps it.
//
//   node platform/web/stamp_site.mjs SITE_DIR [ATLAS_JSON]
//
// Prints the version.
import { createHash } from 'node:crypto';
import { existsSync, readdirSync, readFileSync, renameSync, statSync, writeFileSync } from 'node:fs';
import { dirname, join, relative, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const pageDir = join(dirname(fileURLToPath(import.meta.url)), 'page');

// The files that keep their names: the page and the worker are what a browser asks for
// first, by name, and the manifest is found by its name once installed.
export const FIXED_NAMES = ['index.html', 'sw.js', 'manifest.webmanifest'];
// The compressed copies a host sends in place of a file (compress_site.mjs).
const COPIES = ['.br', '.gz'];
const HASH_DIGITS = 8;

function filesOf(dir, base = dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((e) => {
    const path = join(dir, e.name);
    return e.isDirectory() ? filesOf(path, base) : [relative(base, path).split(sep).join('/')];
  });
}

const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

// 'icons/icon-192.3f9c1ab2.png' -> {plain: 'icons/icon-192.png', hash: '3f9c1ab2'}; a name
// without such a part -> {plain: name, hash: null}.
export function splitName(name) {
  const m = new RegExp(`^(.*)\\.([0-9a-f]{${HASH_DIGITS}})(\\.[^./]+)$`).exec(name);
  return m ? { plain: m[1] + m[3], hash: m[2] } : { plain: name, hash: null };
}

// 'atlas-12.webp' with its SHA-256 -> 'atlas-12.3f9c1ab2.webp'.
export function hashedName(plain, digest) {
  const dot = plain.lastIndexOf('.');
  const short = digest.slice(0, HASH_DIGITS);
  return dot > plain.lastIndexOf('/') ? `${plain.slice(0, dot)}.${short}${plain.slice(dot)}` : `${plain}.${short}`;
}

// Renames every changeable file of `site` to carry its hash (its compressed copies with
// it). Returns Map plain name -> {name, sha256}; a damaged or doubled file is an error
// that names it.
function nameByContent(site) {
  const named = new Map();
  const files = filesOf(site).filter((f) => !FIXED_NAMES.includes(f) && !COPIES.some((c) => f.endsWith(c)));
  for (const file of files.sort()) {
    const digest = sha256(readFileSync(join(site, file)));
    const { plain, hash } = splitName(file);
    if (hash !== null && !digest.startsWith(hash)) {
      throw new Error(`${join(site, file)}: its name says ${hash} but its bytes hash to ${digest.slice(0, HASH_DIGITS)}`);
    }
    const name = hashedName(plain, digest);
    if (named.has(plain)) {
      throw new Error(`${join(site, file)}: ${join(site, named.get(plain).name)} is ${plain} too; a site holds one of each`);
    }
    if (name !== file) {
      renameSync(join(site, file), join(site, name));
      for (const c of COPIES) if (existsSync(join(site, file + c))) renameSync(join(site, file + c), join(site, name + c));
    }
    named.set(plain, { name, sha256: digest });
  }
  return named;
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

// Replaces every @FILE(plain)@ of a template with that file's name in the site.
function withNames(template, named, what) {
  return template.replace(/@FILE\(([^)@]+)\)@/g, (all, plain) => {
    if (!named.has(plain)) throw new Error(`${what}: names ${plain}, which the site does not have`);
    return named.get(plain).name;
  });
}

// Returns the version it stamped. With `atlasIndex`, the language pages are those of that
// index; without it, those the worker of the site's last stamp named.
export function stampSite(site, atlasIndex = null) {
  const previousLanguages = atlasIndex ? null : lastLanguagePages(site);
  const named = nameByContent(site);
  const pageTemplate = readFileSync(join(pageDir, 'index.html'), 'utf8');
  const manifest = withNames(readFileSync(join(pageDir, 'manifest.webmanifest'), 'utf8'), named, 'manifest.webmanifest');
  writeFileSync(join(site, 'manifest.webmanifest'), manifest);

  // The version: every file's name and contents, and the page's template.
  const hash = createHash('sha256');
  for (const [plain, { sha256: digest }] of [...named].sort(([a], [b]) => (a < b ? -1 : 1))) hash.update(`${plain} ${digest}\n`);
  hash.update(manifest);
  hash.update(pageTemplate);
  const version = hash.digest('hex').slice(0, 16);

  const firstBytes = ['little-sorters.wasm', 'little-sorters.data']
    .reduce((sum, f) => sum + statSync(join(site, named.get(f).name)).size, 0);
  // The table the page finds its files' names in, as JSON inside the page (no "<", so that
  // nothing in it can end the script element).
  const table = JSON.stringify(Object.fromEntries([...named].map(([plain, f]) => [plain, f.name]))).replace(/</g, '\\u003c');
  const page = withNames(pageTemplate, named, 'index.html')
    .replaceAll('@VERSION@', version).replaceAll('@FIRST_BYTES@', String(firstBytes)).replace('@FILE_NAMES@', () => table);
  writeFileSync(join(site, 'index.html'), page);

  // The worker's list: every file with its SHA-256; the language pages by their names.
  const byLanguage = {};
  for (const [language, pages] of Object.entries(previousLanguages || languagePages(atlasIndex))) {
    byLanguage[language] = pages.map((p) => (named.get(splitName(p).plain) || { name: p }).name);
  }
  const list = { 'index.html': sha256(page), 'manifest.webmanifest': sha256(manifest) };
  for (const { name, sha256: digest } of named.values()) list[name] = digest;
  writeFileSync(join(site, 'sw.js'), readFileSync(join(pageDir, 'sw.js'), 'utf8')
    .replace('@VERSION@', version).replace('@FILES@', () => JSON.stringify(list))
    .replace('@LANGUAGE_PAGES@', () => JSON.stringify(byLanguage)));
  return version;
}

// The language pages in the worker a site was last stamped with ({} without one).
function lastLanguagePages(site) {
  const path = join(site, 'sw.js');
  if (!existsSync(path)) return {};
  const m = /^const LANGUAGE_PAGES = (.*);$/m.exec(readFileSync(path, 'utf8'));
  return m ? JSON.parse(m[1]) : {};
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  if (process.argv.length !== 3 && process.argv.length !== 4) {
    process.stderr.write('usage: node platform/web/stamp_site.mjs SITE_DIR [ATLAS_JSON]\n');
    process.exit(2);
  }
  try {
    process.stdout.write(`${stampSite(process.argv[2], process.argv[3] || null)}\n`);
  } catch (e) {
    process.stderr.write(`stamp_site: ${e.message}\n`);
    process.exit(1);
  }
}
