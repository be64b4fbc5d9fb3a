#!/usr/bin/env bash
# Builds the C libraries the game links for the browser once, from Debian's source
# packages (libsdl2; zlib and libpng1.6, which read the sprite atlas), with Debian's
# emscripten, and installs them into a prefix outside the checkout:
#   ${LITTLE_SORTERS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/little-sorters}/web/prefix-KEY
# (KEY names SDL's configuration below).
# The prefix also gets nlohmann-json's headers and CMake files, so that the web
# build finds every package inside the emscripten toolchain's search roots.
# Rerunning it does nothing once the prefix is complete.
set -euo pipefail

cache="${LITTLE_SORTERS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/little-sorters}/web"

# SDL as the game uses it: video, audio, events, timers, the files and the links it
# opens, drawn with SDL's renderer over WebGL; no threads (the page runs on the
# browser's main thread). Left out: joysticks, haptics, sensors, power and locale
# queries, the dummy, disk and offscreen drivers, and the surface code that only other
# programs need (RLE, YUV, the generated blitters: SDL_LEAN_AND_MEAN). The software
# renderer stays, the fallback where WebGL cannot start, without the points, lines and
# blended rectangles the game never draws (platform/web/sdl-patches/).
sdl_options=(-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
  -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF
  -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_DISKAUDIO=OFF -DSDL_DUMMYAUDIO=OFF
  -DSDL_DUMMYVIDEO=OFF -DSDL_OFFSCREEN=OFF -DSDL_OPENGL=OFF)
sdl_cflags="-Os -DSDL_LEAN_AND_MEAN=1 -DSDL_VIDEO_RENDER_SW=1 -DSDL_RENDER_SW_NO_LINES=1"
sdl_patches=("$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"/platform/web/sdl-patches/*.patch)
# Each configuration of the libraries has a prefix of its own, named by it and by the
# patches: a changed one is built once beside the old, which builds in progress may
# still be linking.
key=$( (echo "${sdl_options[*]} $sdl_cflags" && cat "${sdl_patches[@]}") | sha256sum | cut -c1-12)
prefix="$cache/prefix-$key"
stamp="$prefix/.libs-complete"

complete() { [[ -f "$stamp" && -f "$prefix/include/nlohmann/json.hpp" ]]; }
if complete; then
  echo "$prefix"
  exit 0
fi
mkdir -p "$cache"
# One build at a time (two web builds started together share the cache); the second
# finds the prefix complete once the first is done.
exec 9>"$cache/.lock"
flock 9
if complete; then
  echo "$prefix"
  exit 0
fi
# Debian's emcc runs its JavaScript optimiser with node, which finds acorn here.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

SUDO=""
if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi

# apt-get source needs deb-src entries; add them with the same addresses, suites and
# components as the machine's own deb entries (both the deb822 and the one-line form).
add_deb_src() {
  if apt-get indextargets --format '$(CREATED_BY)' 2>/dev/null | grep -q '^Sources$'; then
    return 0
  fi
  local out=/etc/apt/sources.list.d/little-sorters-src.sources
  local tmp
  tmp=$(mktemp)
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -f "$f" && "$f" != "$out" ]] || continue
    # Keep the stanzas whose Types include deb, with Types set to deb-src.
    awk 'BEGIN { RS=""; ORS="\n\n" }
         /(^|\n)Types:[^\n]*(^|[ \t])deb([ \t]|\n|$)/ {
           gsub(/(^|\n)#[^\n]*/, "");
           sub(/Types:[^\n]*/, "Types: deb-src");
           print }' "$f" >>"$tmp"
  done
  if [[ -f /etc/apt/sources.list ]]; then
    local line
    while read -r line; do
      [[ "$line" =~ ^deb[[:space:]] ]] || continue
      local rest=${line#deb }
      # One-line entries become deb822 stanzas.
      local opts="" uri suite comps
      if [[ "$rest" =~ ^\[([^]]*)\][[:space:]]*(.*)$ ]]; then
        opts=${BASH_REMATCH[1]}
        rest=${BASH_REMATCH[2]}
      fi
      read -r uri suite comps <<<"$rest"
      {
        echo "Types: deb-src"
        echo "URIs: $uri"
        echo "Suites: $suite"
        echo "Components: $comps"
        if [[ "$opts" =~ signed-by=([^[:space:]]+) ]]; then echo "Signed-By: ${BASH_REMATCH[1]}"; fi
        echo
      } >>"$tmp"
    done </etc/apt/sources.list
  fi
  if [[ ! -s "$tmp" ]]; then
    echo "web-sdl2: found no deb entry to copy as deb-src" >&2
    rm -f "$tmp"
    return 1
  fi
  $SUDO install -m 0644 "$tmp" "$out"
  rm -f "$tmp"
  # To standard error: fetch_source's standard output is the folder it prints.
  $SUDO apt-get update -q >&2
}

# Fetches a Debian source package once into $cache/src/<package>; prints its folder.
fetch_source() {
  local package=$1 dir="$cache/src/$1"
  if ! compgen -G "$dir/*/CMakeLists.txt" >/dev/null; then
    add_deb_src
    rm -rf "$dir"
    mkdir -p "$dir"
    # The newest version first; an archive that lacks it (a snapshot mirror without
    # that security update, say) falls back to the older versions it lists.
    local version ok=""
    for version in "" $(apt-cache showsrc "$package" 2>/dev/null | sed -n 's/^Version: //p'); do
      if (cd "$dir" && apt-get source -q "$package${version:+=$version}" >"$cache/source-$package.log" 2>&1); then
        ok=1
        break
      fi
    done
    if [[ -z "$ok" ]]; then
      tail -n 20 "$cache/source-$package.log" >&2
      exit 1
    fi
  fi
  dirname "$(compgen -G "$dir/*/CMakeLists.txt" | head -n1)"
}

# Configures, builds and installs one CMake project into the prefix.
build_into_prefix() {
  local name=$1 source=$2
  shift 2
  local build="$cache/build-$name"
  rm -rf "$build"
  emcmake cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_C_FLAGS="-Os" \
    "$@" >"$cache/$name-configure.log" 2>&1 ||
    { tail -n 40 "$cache/$name-configure.log" >&2; exit 1; }
  cmake --build "$build" >"$cache/$name-build.log" 2>&1 || { tail -n 40 "$cache/$name-build.log" >&2; exit 1; }
  cmake --install "$build" >"$cache/$name-install.log" 2>&1 || { tail -n 20 "$cache/$name-install.log" >&2; exit 1; }
}

if [[ ! -f "$prefix/lib/libSDL2.a" ]]; then
  source=$(fetch_source libsdl2) || exit 1
  # The patches go on a copy: the fetched source stays as Debian ships it.
  patched="$cache/build-sdl2-source"
  rm -rf "$patched"
  cp -a "$source" "$patched"
  for p in "${sdl_patches[@]}"; do
    patch -d "$patched" -p1 --forward --quiet <"$p" ||
      { echo "web-sdl2: $p does not apply to $(basename "$source")" >&2; exit 1; }
  done
  build_into_prefix sdl2 "$patched" "${sdl_options[@]}" -DCMAKE_C_FLAGS="$sdl_cflags"
  # The list of GL functions SDL's renderer looks up (platform/web/gl_functions.cpp
  # answers for those only).
  mkdir -p "$prefix/include/sdl2-internal"
  cp "$patched/src/render/opengles2/SDL_gles2funcs.h" "$prefix/include/sdl2-internal/"
fi
if [[ ! -f "$prefix/lib/libz.a" ]]; then
  # zlib's own CMake file wants the Windows resources that Debian's source leaves out;
  # its sources are few, so they are compiled here directly.
  source=$(fetch_source zlib) || exit 1
  build="$cache/build-zlib"
  rm -rf "$build"
  mkdir -p "$build" "$prefix/lib" "$prefix/include"
  # (a configure run of zlib's CMake file renames zconf.h; take it back)
  if [[ ! -f "$source/zconf.h" && -f "$source/zconf.h.included" ]]; then cp "$source/zconf.h.included" "$source/zconf.h"; fi
  for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees \
    uncompr zutil; do
    emcc -Os -DHAVE_UNISTD_H -c "$source/$c.c" -o "$build/$c.o"
  done
  emar rcs "$prefix/lib/libz.a" "$build"/*.o
  cp "$source/zlib.h" "$source/zconf.h" "$prefix/include/"
fi
if [[ ! -f "$prefix/lib/libpng.a" && ! -f "$prefix/lib/libpng16.a" ]]; then
  source=$(fetch_source libpng1.6) || exit 1
  build_into_prefix png "$source" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_TOOLS=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_ROOT="$prefix" \
    -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a"
fi

# nlohmann-json is header-only: copy the host's headers and CMake package files.
mkdir -p "$prefix/include" "$prefix/share/cmake"
cp -r /usr/include/nlohmann "$prefix/include/"
for d in /usr/share/cmake/nlohmann_json /usr/lib/cmake/nlohmann_json; do
  if [[ -d "$d" ]]; then cp -r "$d" "$prefix/share/cmake/"; fi
done
touch "$stamp"
echo "$prefix"
