// The development server of the built web game: `./play --web` serves build-web/site with
// it, and the browser tests and the bench start and stop it themselves.
//
//   node serve.mjs [--host H] [--port P] [DIR]
//
// It serves the files of DIR and nothing outside it, as a static host would: a file whose
// real path (links followed) is outside DIR's real path is not there, so a link in the
// folder cannot hand out the rest of the machine to whoever reaches the port. It sends
// the right type for each file; the build's brotli (FILE.br) or gzip (FILE.gz) copy of a
// file, with its Content-Encoding, when the request's Accept-Encoding takes it (and the
// copy is not older than the file); and caching by revalidation (Cache-Control: no-cache
// with an ETag), so that a rebuilt game is picked up at the next reload while an
// unchanged file costs a 304 (the offline copy is the service worker's business).
import { createServer } from 'node:http';
import { readFile, realpath, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

export const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.webp': 'image/webp',
  '.svg': 'image/svg+xml',
  '.wav': 'audio/wav',
};

// The compressed copies the build writes beside a file, best first: [encoding, suffix].
export const ENCODINGS = [['br', '.br'], ['gzip', '.gz']];

// The content codings a request's Accept-Encoding takes, with their weights:
// "gzip, br;q=0.5" -> Map { gzip => 1, br => 0.5 }. A coding with q=0 is refused; "*"
// stands for every coding not named.
export function acceptedEncodings(header) {
  const weights = new Map();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    if (!name) continue;
    let q = 1;
    for (const p of params) {
      const m = /^\s*q\s*=\s*(\S*)\s*$/.exec(p);
      if (m) q = Number(m[1]);
    }
    weights.set(name, Number.isFinite(q) ? q : 0);
  }
  return weights;
}

// Which of the copies to send for a request: 'br', 'gzip' or null (the file as it is),
// of those that exist (`available`, a set of encodings). Brotli is smaller, so it wins
// a tie.
export function chooseEncoding(header, available) {
  const weights = acceptedEncodings(header);
  let best = null;
  let bestQ = 0;
  for (const [encoding] of ENCODINGS) {
    if (!available.has(encoding)) continue;
    const q = weights.has(encoding) ? weights.get(encoding) : weights.get('*') ?? 0;
    if (q > bestQ) {
      best = encoding;
      bestQ = q;
    }
  }
  return best;
}

class HttpError extends Error {
  constructor(status, message) {
    super(message);
    this.status = status;
  }
}

// Whether `path` is `root` or inside it (both absolute, normalised).
function inside(root, path) {
  return path === root || path.startsWith(root.endsWith(sep) ? root : root + sep);
}

// The file at `path` if it is a regular file whose real path lies inside `realRoot`;
// null for anything else there (nothing, a folder, a link that leads out or loops, a
// name longer than the system takes).
async function fileStat(path, realRoot) {
  try {
    const real = await realpath(path);
    if (!inside(realRoot, real)) return null;
    const s = await stat(real);
    return s.isFile() ? s : null;
  } catch (e) {
    if (['ENOENT', 'ENOTDIR', 'ENAMETOOLONG', 'ELOOP'].includes(e.code)) return null;
    throw e;
  }
}

// The file of `root` that a request path names; a path that leaves the folder, or that
// cannot be a file name, is refused.
function fileFor(root, urlPath) {
  let path;
  try {
    path = decodeURIComponent(new URL(urlPath, 'http://x').pathname);
  } catch (e) {
    throw new HttpError(400, 'bad request');
  }
  if (path.includes('\0')) throw new HttpError(400, 'bad request');
  if (path.endsWith('/')) path += 'index.html';
  const file = normalize(join(root, path));
  if (!inside(root, file)) throw new HttpError(404, 'not found');
  return file;
}

// Starts serving `dir`; resolves to the node server once it listens (port 0: any free one),
// or fails when `dir` is not a folder. `log` gets a line for every request.
export async function serve(dir, { host = '127.0.0.1', port = 8080, log = () => {} } = {}) {
  const root = resolve(dir);
  // The folder's own real path, found once: the folder itself may be a link.
  const realRoot = await realpath(root);
  if (!(await stat(realRoot)).isDirectory()) throw new Error(`${dir}: not a folder`);
  const server = createServer(async (req, res) => {
    try {
      if (req.method !== 'GET' && req.method !== 'HEAD') {
        res.writeHead(405, { Allow: 'GET, HEAD', 'Content-Type': 'text/plain' });
        res.end('method not allowed\n');
        log(`405 ${req.method} ${req.url}`);
        return;
      }
      const file = fileFor(root, req.url);
      const plain = await fileStat(file, realRoot);
      if (!plain) throw new HttpError(404, 'not found');
      // A copy older than its file stands for what the file was before it was changed
      // (by hand, after the build): the file itself is sent then.
      const copies = new Map();
      for (const [encoding, suffix] of ENCODINGS) {
        const s = await fileStat(file + suffix, realRoot);
        if (s && s.mtimeMs >= plain.mtimeMs) copies.set(encoding, { path: file + suffix, stat: s });
      }
      const encoding = chooseEncoding(req.headers['accept-encoding'], new Set(copies.keys()));
      const sent = encoding ? copies.get(encoding) : { path: file, stat: plain };
      const etag = `"${sent.stat.size.toString(16)}-${Math.floor(sent.stat.mtimeMs).toString(16)}${encoding ? `-${encoding}` : ''}"`;
      const headers = {
        'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
        ETag: etag,
        'X-Content-Type-Options': 'nosniff',
      };
      if (copies.size > 0) headers.Vary = 'Accept-Encoding';
      if (encoding) headers['Content-Encoding'] = encoding;
      const known = String(req.headers['if-none-match'] || '').split(',').map((t) => t.trim());
      if (known.includes(etag) || known.includes('*')) {
        res.writeHead(304, headers);
        res.end();
        log(`304 ${req.url}`);
        return;
      }
      const body = await readFile(sent.path);
      res.writeHead(200, { ...headers, 'Content-Length': body.length });
      res.end(req.method === 'HEAD' ? undefined : body);
      log(`200 ${req.url}${encoding ? ` (${encoding})` : ''}`);
    } catch (e) {
      const status = e instanceof HttpError ? e.status : 500;
      res.writeHead(status, { 'Content-Type': 'text/plain' });
      res.end(`${e instanceof HttpError ? e.message : 'server error'}\n`);
      log(`${status} ${req.url}${status === 500 ? `: ${e.message}` : ''}`);
    }
  });
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => ok(server));
  });
}

export const USAGE = `usage: node serve.mjs [--host H] [--port P] [DIR]

Serves the files of DIR (default: the current folder) at http://H:P/ until Ctrl-C:
  --host H   the address to listen on (default 127.0.0.1; another one lets other
             devices of the network in)
  --port P   the port, 0 for any free one (default 8080)
  --help     prints this and exits
`;

// The command line: {help} or {dir, host, port}; an Error that says what is wrong.
export function parseArguments(argv) {
  const opts = { dir: '.', host: '127.0.0.1', port: 8080 };
  let dirs = 0;
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    if (arg === '--help' || arg === '-h') return { help: true };
    if (arg === '--host' || arg === '--port') {
      const value = argv[++i];
      if (value === undefined || value === '') throw new Error(`${arg} needs a value`);
      if (arg === '--host') {
        opts.host = value;
      } else {
        if (!/^\d{1,5}$/.test(value) || Number(value) > 65535) throw new Error(`--port: expected a port number (0 to 65535), got ${value}`);
        opts.port = Number(value);
      }
    } else if (arg.startsWith('-')) {
      throw new Error(`unknown option ${arg}`);
    } else {
      if (++dirs > 1) throw new Error(`one folder only, got ${opts.dir} and ${arg}`);
      opts.dir = arg;
    }
  }
  return opts;
}

if (import.meta.url === pathToFileURL(process.argv[1] || '').href) {
  let opts;
  try {
    opts = parseArguments(process.argv.slice(2));
  } catch (e) {
    process.stderr.write(`serve.mjs: ${e.message}\n${USAGE}`);
    process.exit(2);
  }
  if (opts.help) {
    process.stdout.write(USAGE);
    process.exit(0);
  }
  let server;
  try {
    server = await serve(opts.dir, { host: opts.host, port: opts.port, log: (line) => console.error(line) });
  } catch (e) {
    process.stderr.write(`serve.mjs: ${e.code === 'ENOENT' ? `${opts.dir}: no such folder` : e.message}\n`);
    process.exit(1);
  }
  const { port } = server.address();
  const host = opts.host.includes(':') ? `[${opts.host}]` : opts.host;
  console.log(`serving ${opts.dir} at http://${host}:${port}/ (Ctrl-C stops)`);
}
