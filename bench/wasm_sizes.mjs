// Where the WebAssembly's bytes go, for finding what to cut from the first download (not
// part of scripts/bench.sh's table): the code and data sections' sizes (raw and brotli),
// the largest functions, and the functions grouped by library or namespace (SDL, the C
// library, libc++'s iostreams and locale machinery, nlohmann json, the game's own
// namespaces, ...). It needs a .wasm linked with emscripten's --profiling-funcs, which
// keeps the functions' names (demangled) in a name section and leaves the code as it is.
//
//   node bench/wasm_sizes.mjs FILE.wasm [TOP] [--all]
//
// TOP (default 10) is the number of functions and groups shown; --all prints every
// function with its size and group instead (tab-separated, largest first).
import { readFileSync } from 'node:fs';
import { brotliCompressSync, constants } from 'node:zlib';

const args = process.argv.slice(2);
const all = args.includes('--all');
const [file, topArg] = args.filter((a) => a !== '--all');
if (!file) {
  console.error('usage: node bench/wasm_sizes.mjs FILE.wasm [TOP] [--all]');
  process.exit(2);
}
const top = Number(topArg || 10);
if (!Number.isInteger(top) || top < 1) {
  console.error(`wasm_sizes: TOP: expected a count of 1 or more, got ${topArg}`);
  process.exit(2);
}
const bytes = readFileSync(file);

// ---- reading the module
let pos = 0;
const u32 = () => {
  let result = 0, shift = 0, b;
  do {
    if (pos >= bytes.length) throw new Error(`${file}: offset ${pos}: the file ends inside a number`);
    b = bytes[pos++];
    result += (b & 0x7f) * 2 ** shift;
    shift += 7;
  } while (b & 0x80);
  return result;
};
const text = () => {
  const n = u32();
  const s = bytes.toString('utf8', pos, pos + n);
  pos += n;
  return s;
};
if (bytes.readUInt32BE(0) !== 0x0061736d) {
  console.error(`${file}: not a WebAssembly module (its first bytes are not \\0asm)`);
  process.exit(1);
}
pos = 8;
const sections = [];
while (pos < bytes.length) {
  const id = bytes[pos++];
  const size = u32();
  const start = pos;
  if (start + size > bytes.length) {
    console.error(`${file}: offset ${start}: a section of ${size} bytes runs past the end of the file (${bytes.length} bytes)`);
    process.exit(1);
  }
  let name = ['custom', 'type', 'import', 'function', 'table', 'memory', 'global', 'export', 'start',
    'elem', 'code', 'data', 'datacount'][id] ?? `section ${id}`;
  if (id === 0) name = text();
  sections.push({ id, name, start, end: start + size, size: start + size - (id === 0 ? pos : start) });
  pos = start + size;
}
const section = (id, name) => sections.find((s) => s.id === id && (name === undefined || s.name === name));

// Functions are numbered imports first.
let imported = 0;
const importSection = section(2);
if (importSection) {
  pos = importSection.start;
  for (let n = u32(); n > 0; n--) {
    text();
    text();
    const kind = bytes[pos++];
    if (kind === 0) { imported++; u32(); }
    else if (kind === 1) { pos++; const flags = u32(); u32(); if (flags & 1) u32(); }
    else if (kind === 2) { const flags = u32(); u32(); if (flags & 1) u32(); }
    else if (kind === 3) { pos += 2; }
    else throw new Error(`${file}: offset ${pos}: unknown import kind ${kind}`);
  }
}

const names = new Map();
const nameSection = section(0, 'name');
if (nameSection) {
  pos = nameSection.start;
  text();
  while (pos < nameSection.end) {
    const kind = bytes[pos++];
    const size = u32();
    const end = pos + size;
    if (kind === 1) for (let n = u32(); n > 0; n--) { const index = u32(); names.set(index, text()); }
    pos = end;
  }
}
if (names.size === 0) {
  console.error(`${file}: no function names (link it with --profiling-funcs)`);
  process.exit(1);
}

const functions = [];
const code = section(10);
if (!code) {
  console.error(`${file}: no code section`);
  process.exit(1);
}
pos = code.start;
for (let n = u32(), i = 0; i < n; i++) {
  const bodyStart = pos;
  const size = u32();
  pos += size;
  const index = imported + i;
  functions.push({ name: names.get(index) ?? `function ${index}`, start: bodyStart, size: pos - bodyStart });
}

// ---- grouping by name
// The function's own qualified name: the demangled name without its parameters, its
// template arguments and its return type.
function qualifiedName(name) {
  let s = name;
  // Template arguments and parameter lists, innermost first, so that what remains is
  // the scope path (lambdas' and blocks' names keep their scope).
  let before;
  do {
    before = s;
    s = s.replace(/<[^<>()]*>/g, '').replace(/\([^()]*\)/g, '');
  } while (s !== before);
  s = s.replace(/ (const|volatile|&&|&|noexcept)(?=::| |$)/g, '').replace(/operator\s*\S+$/, 'operator');
  const parts = s.trim().split(' ');
  return parts[parts.length - 1];
}

const LOCALE = /^std::__2::(locale|__?ctype|ctype_byname|codecvt|__codecvt\w*|num_put|num_get|__num_put|__num_get|numpunct|numpunct_byname|moneypunct|moneypunct_byname|money_get|money_put|__money_get|__money_put|time_get|time_put|__time_get\w*|__time_put|time_get_byname|time_put_byname|messages|messages_byname|collate|collate_byname|use_facet|has_facet|__scan_keyword|__check_grouping|__libcpp_\w*_l|__do_nothing|__get_up_to_n_digits|__num_get_\w*|__cloc|__widen_from_utf8|__narrow_to_utf8)(::|$)/;
const IOSTREAM = /^std::__2::(basic_ostream|basic_istream|basic_iostream|basic_ios|ios_base|basic_streambuf|basic_stringbuf|basic_stringstream|basic_ostringstream|basic_istringstream|basic_filebuf|basic_ifstream|basic_ofstream|basic_fstream|__stdinbuf|__stdoutbuf|ostreambuf_iterator|istreambuf_iterator|__pad_and_output|endl|flush|__put_character_sequence|operator<<|operator>>|DoIOSInit|__iostream_category|iostream_category|getline|ws|__throw_failure|basic_ostream<char, std::__2::char_traits<char> >::sentry)(::|$)/;
const NUMBERS = /^std::__2::(to_chars|__to_chars\w*|__itoa|__d2s\w*|__f2s\w*|__ryu\w*|to_string|to_wstring|sto\w+|__num_to_string|__d2fixed\w*|__d2exp\w*|__floating_to_chars\w*|from_chars|__from_chars\w*|__u32toa|__u64toa)(::|$)/;
const LIBC = /^(printf_core|fmt_fp|pop_arg|out|pad|fmt_u|fmt_x|fmt_o|getint|vfprintf|vsnprintf|snprintf|sprintf|fprintf|printf|sn_write|__\w+|strto\w+|scanf|vfscanf|sscanf|vsscanf|mem\w+|str\w+|wcs\w+|wmem\w+|mbr?towc|mbrlen|mbsrtowcs|mbsnrtowcs|wcrtomb|wcsnrtombs|wctomb|btowc|wctob|is\w+|to(upper|lower)\w*|frexp\w*|scalbn\w*|fmod\w*|pow\w*|exp\w*|log\w*|sin\w*|cos\w*|tan\w*|atan\w*|asin\w*|acos\w*|sqrt\w*|floor\w*|ceil\w*|round\w*|lround\w*|ldexp\w*|copysign\w*|fabs\w*|qsort|sift|trinkle|shr|shl|cycle|pntz|atoi|atof|atol|abort|exit|getenv|setlocale|newlocale|freelocale|uselocale|duplocale|strerror\w*|fwrite|fputs|fopen|fclose|fread|fseek\w*|ftell\w*|fflush|fgets|fgetc|fputc|getc|putc|ungetc|write|read|open|close|lseek|time|clock\w*|gettimeofday|localtime\w*|gmtime\w*|mktime|strftime\w*|nanosleep|usleep|sleep|dlmalloc|emscripten_\w+|_emscripten_\w+|stackAlloc|stackSave|stackRestore|dynCall\w*|legalstub\w*|decfloat|hexfloat|scanexp|arg_n|store_int|dummy\w*|wrapper_cmp|__lockfile|__unlockfile|ftrylockfile|srand|rand|lrand48|erand48|drand48|setjmp|longjmp|qsort_r|bsearch|getpid|getcwd|chdir|stat|fstat|lstat|opendir|readdir|closedir|remove|rename|unlink|mkdir|rmdir|access|realpath|__syscall\w*|strtox|fstatat|hypot|checkint|swapc|pop_arg_long_double|a_ctz_\d+|a_clz_\d+)$/;
const CXXABI = /^(is_equal|update_offset_to_base|demangling_terminate_handler|default_terminate_handler|__cxa_\w+|abort_message)$/;
const MALLOC = /^(emmalloc\w*|malloc|free|calloc|realloc|memalign|aligned_alloc|posix_memalign|sbrk|claim_more_memory|allocate_memory|attempt_allocate|compute_free_list_bucket|unlink_from_free_list|link_to_free_list|create_memory_region|prepend_to_free_list|merge_\w+|extend_\w+|validate_\w+|initialize_malloc_heap|emmalloc_\w+|operator new|operator delete|operator new\[\]|operator delete\[\])/;

function group(name) {
  const q = qualifiedName(name);
  if (/^nlohmann::/.test(q) || /nlohmann::/.test(name) && /^std::__2::/.test(q)) return 'nlohmann json (and std for it)';
  if (/^std::__2::__fs::filesystem::/.test(q)) return 'libc++ filesystem';
  if (LOCALE.test(q)) return 'libc++ locale and facets';
  if (IOSTREAM.test(q)) return 'libc++ iostreams';
  if (NUMBERS.test(q)) return 'libc++ number conversion';
  if (/^std::__2::(basic_regex|__match|__bracket|__state|regex_\w+|match_results|sub_match|__loop|__owns|__node|__end_state|__r_anchor|__l_anchor|__back_ref|__word_boundary|__lookahead|__alternate|__empty_state)/.test(q)) return 'libc++ regex';
  // Standard templates made for the game's own types count here too.
  if (/^(std::|__cxxabiv1::|__cxa_|_Unwind|abi::|__dynamic_cast)/.test(q)) return 'libc++ other (strings, containers, function, exceptions)';
  if (/^operator (new|delete)/.test(name) || MALLOC.test(q)) return 'malloc (emmalloc) and new/delete';
  if (!q.includes('::')) {
    if (q === 'main') return 'main (with all that was inlined into it)';
    if (/^little_sorters_/.test(q)) return 'game: web';
    // Names the linker kept mangled (a function's stand-in of another type).
    if (/_Z/.test(q)) {
      if (/8nlohmann/.test(q)) return 'nlohmann json (and std for it)';
      const ns = /_ZN?K?(\d+)([A-Za-z_]\w*)/.exec(q.replace(/^\.L/, ''));
      return ns && ns[2].length === Number(ns[1]) && ns[2] !== 'St' ? `game: ${ns[2]}` : 'libc++ other (strings, containers, function, exceptions)';
    }
    if (LIBC.test(q) || /^legalstub\$|^dynCall_/.test(q)) return 'C library (musl) and emscripten runtime';
    if (CXXABI.test(q)) return 'libc++ other (strings, containers, function, exceptions)';
    // The rest are SDL's own static functions (its renderers, blitters, audio
    // converters, event queue), which carry no prefix.
    return 'SDL';
  }
  return `game: ${q.split('::')[0]}`;
}

// ---- the report
const total = (list) => list.reduce((sum, f) => sum + f.size, 0);
const brotli = (buf) => brotliCompressSync(buf, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
const kb = (n) => `${(n / 1024).toFixed(1)} KB`;

for (const f of functions) f.group = group(f.name);
functions.sort((a, b) => b.size - a.size);

if (all) {
  for (const f of functions) console.log(`${f.size}\t${f.group}\t${f.name}`);
  process.exit(0);
}

const data = section(11);
const codeBytes = bytes.subarray(code.start, code.end);
const dataBytes = data ? bytes.subarray(data.start, data.end) : Buffer.alloc(0);
// The module as a browser receives it: every section but the custom ones (the names
// that --profiling-funcs added), each with its id and size in front.
function sectionWithHeader(s) {
  let p = s.start - 1;
  while (p > 8 && bytes[p - 1] & 0x80) p--;
  return bytes.subarray(p - 1, s.end);
}
const shipped = Buffer.concat([bytes.subarray(0, 8), ...sections.filter((s) => s.id !== 0).map(sectionWithHeader)]);

// What the data holds: NUL-terminated texts (messages, names, shaders), the names of
// types that RTTI keeps (mangled: std::function's targets, exceptions, dynamic_cast), and
// the rest (tables, vtables, initial values of globals).
function dataKinds() {
  const kinds = { texts: 0, typeNames: 0 };
  let runStart = -1;
  for (let i = 0; i < dataBytes.length; i++) {
    const c = dataBytes[i];
    if ((c >= 32 && c < 127) || c === 9 || c === 10) {
      if (runStart < 0) runStart = i;
      continue;
    }
    if (c === 0 && runStart >= 0 && i - runStart >= 4) {
      const str = dataBytes.toString('latin1', runStart, i);
      if (/^(N|Z|St|\d+[A-Za-z_])[\w$]*$/.test(str) && /\d/.test(str)) kinds.typeNames += i - runStart + 1;
      else kinds.texts += i - runStart + 1;
    }
    runStart = -1;
  }
  kinds.other = dataBytes.length - kinds.texts - kinds.typeNames;
  return kinds;
}

console.log(`${file}: ${functions.length} functions (${imported} imported)`);
console.log(`${'section'.padEnd(12)} ${'bytes'.padStart(10)} ${'brotli'.padStart(10)}`);
console.log(`${'code'.padEnd(12)} ${String(code.end - code.start).padStart(10)} ${String(brotli(codeBytes)).padStart(10)}`);
console.log(`${'data'.padEnd(12)} ${String(dataBytes.length).padStart(10)} ${String(brotli(dataBytes)).padStart(10)}`);
console.log(`${'module'.padEnd(12)} ${String(shipped.length).padStart(10)} ${String(brotli(shipped)).padStart(10)}  (without the names)`);
const kinds = dataKinds();
console.log(`data: ${kinds.texts} bytes of texts, ${kinds.typeNames} of type names (RTTI), ${kinds.other} other (tables, vtables, globals)`);

console.log(`\nthe ${top} largest functions`);
for (const f of functions.slice(0, top)) {
  const shown = f.name.length > 110 ? `${f.name.slice(0, 107)}...` : f.name;
  console.log(`${String(f.size).padStart(8)}  ${f.group.padEnd(34)} ${shown}`);
}

const groups = new Map();
for (const f of functions) {
  const g = groups.get(f.group) ?? { name: f.group, size: 0, count: 0, bodies: [] };
  g.size += f.size;
  g.count += 1;
  g.bodies.push(bytes.subarray(f.start, f.start + f.size));
  groups.set(f.group, g);
}
const codeSize = total(functions);
// A group's brotli size is its function bodies compressed alone: a guide to what the
// download would lose without it, not an exact share of the module's compressed size.
console.log(`\nthe ${top} largest groups (of ${kb(codeSize)} of function bodies)`);
console.log(`${'bytes'.padStart(8)} ${'share'.padStart(7)} ${'brotli'.padStart(8)} ${'functions'.padStart(9)}  group`);
for (const g of [...groups.values()].sort((a, b) => b.size - a.size).slice(0, top)) {
  const share = `${(100 * g.size / codeSize).toFixed(1)} %`;
  console.log(`${String(g.size).padStart(8)} ${share.padStart(7)} ${String(brotli(Buffer.concat(g.bodies))).padStart(8)} ${String(g.count).padStart(9)}  ${g.name}`);
}
