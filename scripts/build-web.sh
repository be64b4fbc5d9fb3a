#!/usr/bin/env bash
# Builds the game for the browser into build-web/site/ and, with --serve, serves it.
#
#   scripts/build-web.sh [--serve] [--host H] [--port P]
#
# Installs what is missing (Debian's emscripten, node-acorn, chromium, webp; the npm
# packages: the Closure Compiler and the browser tests'), builds SDL2, zlib and libpng for
# the web once (cached outside the checkout, see scripts/web-libs.sh), draws the atlas and
# the sounds with the native asset tools (build-web/native), compiles the game with
# emscripten (build-web/wasm; its JavaScript minified by the Closure Compiler), writes the
# page, the manifest, the icons, the loading screen's title and the offline cache, names
# each file by its contents and stamps the page and the cache with the site's version
# (platform/web/stamp_site.mjs), writes a brotli (FILE.br) and a gzip (FILE.gz) copy beside
# every file that they make smaller (platform/web/compress_site.mjs), and prints the size
# of every file as it is sent.
# --serve serves it with platform/web/serve.mjs, which sends those copies.
#
# GAME_WEB_CXXFLAGS and GAME_WEB_LDFLAGS add compiler and linker flags to the web build;
# WEB_BUILD_DIR puts the build somewhere else than build-web/ (the site in its site/);
# GAME_WEB_ATLAS_QUALITY sets the WebP quality of the atlas pages (default 85);
# GAME_WEB_NATIVE_BUILD names a configured native build of this checkout whose asset tools
# to use in place of build-web/native (./test passes its GCC build, built just before).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
serve=""
host=127.0.0.1
port=8080
while (($#)); do
  case "$1" in
    --serve) serve=1 ;;
    --web) ;; # as passed on by ./play --web
    --host) host=${2:?--host needs a value}; shift ;;
    --port) port=${2:?--port needs a value}; shift ;;
    -h | --help) sed -n '2,22p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "build-web: unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
  shift
done
if ! [[ "$port" =~ ^[0-9]+$ ]] || ((port < 1 || port > 65535)); then
  echo "build-web: --port: expected a port number, got $port" >&2
  exit 2
fi

# shellcheck source=web-env.sh
source "$root/scripts/web-env.sh"
web_install_deps

out="${WEB_BUILD_DIR:-$root/build-web}"
mkdir -p "$out"
out=$(cd "$out" && pwd)
prefix=$("$root/scripts/web-libs.sh" | tail -n1)

# ---- the assets, drawn natively
echo "build-web: assets"
# With GAME_WEB_NATIVE_BUILD, only what that build lacks or has out of date is built there,
# and build-web/native is a link to it: the browser tests find game-sim and the atlas index
# there either way.
native="$out/native"
if [[ -n "${GAME_WEB_NATIVE_BUILD:-}" ]]; then
  built_from=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$GAME_WEB_NATIVE_BUILD/CMakeCache.txt" 2>/dev/null || true)
  if [[ -z "$built_from" || "$(realpath "$built_from")" != "$(realpath "$root")" ]]; then
    echo "build-web: GAME_WEB_NATIVE_BUILD=$GAME_WEB_NATIVE_BUILD is not a configured build of $root" >&2
    exit 1
  fi
  if [[ "$(realpath "$GAME_WEB_NATIVE_BUILD")" != "$(realpath -m "$native")" ]]; then
    rm -rf "$native"
    ln -s "$(realpath "$GAME_WEB_NATIVE_BUILD")" "$native"
  fi
else
  # A link left by a run with GAME_WEB_NATIVE_BUILD goes: the web build's own comes here.
  [[ -L "$native" ]] && rm "$native"
  cmake -S "$root" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGAME_BUILD_TESTS=OFF -DGAME_BUILD_BENCH=OFF \
    -DGAME_BUILD_SDL=OFF >"$out/native-configure.log" 2>&1 || { tail -n 30 "$out/native-configure.log" >&2; exit 1; }
fi
cmake --build "$native" --target game_assets game-sim make-icons >"$out/native-build.log" 2>&1 ||
  { tail -n 30 "$out/native-build.log" >&2; exit 1; }
# The package carries the content as it is now: check it natively first, where a damaged
# file is reported with its place and reason (the web build has no exceptions for that).
echo "frames 1" | "$native/game-sim" --content "$root/content" - >"$out/content-check.log" 2>&1 ||
  { echo "build-web: the content does not load:" >&2; grep -v '^{' "$out/content-check.log" >&2; exit 1; }
assets="$native/assets"
icon_tool="$native/tools/make-icons"

# ---- the game, compiled with emscripten
echo "build-web: game"
wasm="$out/wasm"
# CMake keeps the paths it found: a build folder made against another configuration of
# the libraries (another prefix) is configured afresh.
if [[ -f "$wasm/CMakeCache.txt" ]] && ! grep -qxF "SDL2_DIR:PATH=$prefix/lib/cmake/SDL2" "$wasm/CMakeCache.txt"; then
  rm -f "$wasm/CMakeCache.txt"
fi
emcmake cmake -S "$root/platform/web" -B "$wasm" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DCMAKE_FIND_ROOT_PATH="$prefix" -DGAME_WEB_ASSETS_DIR="$assets" -DGAME_WEB_CLOSURE_COMPILER="$web_closure_compiler" \
  -DCMAKE_CXX_FLAGS="${GAME_WEB_CXXFLAGS:-}" -DCMAKE_EXE_LINKER_FLAGS="${GAME_WEB_LDFLAGS:-}" >"$out/wasm-configure.log" 2>&1 ||
  { tail -n 30 "$out/wasm-configure.log" >&2; exit 1; }
cmake --build "$wasm" --target little-sorters >"$out/wasm-build.log" 2>&1 ||
  { grep -E 'error|warning' "$out/wasm-build.log" | grep -v '^/usr/bin/em' | head -n 30 >&2; tail -n 5 "$out/wasm-build.log" >&2; exit 1; }

# ---- the site
site="$out/site"
rm -rf "$site.new"
mkdir -p "$site.new/icons"
cp "$root/platform/web/page/page.js" "$site.new/"
cp "$wasm/little-sorters.js" "$wasm/little-sorters.wasm" "$wasm/little-sorters.data" "$site.new/"
# The atlas pages, as lossy WebP beside the page: the browser decodes them
# (platform/web/browser_images.*). The alpha channel stays exact, and so do the colours
# under transparent pixels (-exact), which the atlas sets to the nearest visible colour so
# that smooth scaling shows no dark fringes.
for page in "$assets"/atlas-*.png; do
  cwebp -quiet -q "${GAME_WEB_ATLAS_QUALITY:-85}" -m 6 -sharp_yuv -alpha_q 100 -exact -metadata none \
    "$page" -o "$site.new/$(basename "${page%.png}").webp"
done
"$icon_tool" --atlas "$assets" --sprite orange --out "$site.new/icons" --sizes 192,512 --background '#FFF4D6'
# The loading screen's title: the game's own title picture, cut from the atlas.
"$icon_tool" --atlas "$assets" --sprite title --cut "$out/title.png"
cwebp -quiet -q 90 -m 6 -alpha_q 100 -exact -metadata none "$out/title.png" -o "$site.new/title.webp"

# Every file but the page, the worker and the manifest renamed to carry its content's hash
# (atlas-12.3f9c1ab2.webp), so that a name always stands for the same bytes; the page,
# the manifest and the offline cache's worker written with those names and the version
# made from the files (the worker's list with each file's SHA-256). Of the pages of the
# grown-ups' texts (one per language, "lang-LANG" in atlas.json) the worker stores only
# the browser's language's at once, another one when the game fetches it.
node "$root/platform/web/stamp_site.mjs" "$site.new" "$assets/atlas.json" >/dev/null
# The brotli and gzip copies a static host serves in place of each file (see README,
# "Hosting the web game"); written last, from the files as they are served.
node "$root/platform/web/compress_site.mjs" "$site.new"
rm -rf "$site"
mv "$site.new" "$site"

# ---- sizes
web_print_sizes "$site"

if [[ -n "$serve" ]]; then
  echo "build-web: open http://$host:$port/ (Ctrl-C stops)"
  exec node "$root/platform/web/serve.mjs" --host "$host" --port "$port" "$site"
fi
