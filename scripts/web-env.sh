# What the web scripts share (sourced by build-web.sh and web-test.sh): where the cache
# lives, the Debian packages and npm packages they need, and the size table.

web_cache="${LITTLE_SORTERS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/little-sorters}/web"
# Debian's emcc runs its JavaScript optimiser with node, which finds acorn here.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

# Debian's packages (emscripten and its acorn, the browser, dpkg-dev for apt-get source,
# patch for the changes scripts/web-libs.sh makes to SDL,
# webp for cwebp, which makes the atlas pages the site serves), then the npm packages of
# the web build (the Closure Compiler, web_closure_compiler) and its browser tests into
# the cache.
web_closure_compiler="$web_cache/node/node_modules/.bin/google-closure-compiler"
web_install_deps() {
  # npm comes with Debian's nodejs as a package of its own; a node installed otherwise
  # brings its own npm (and Debian's would conflict with it).
  local npm_package=""
  command -v npm >/dev/null || npm_package=npm
  GAME_DEPS_EXTRA="emscripten node-acorn chromium dpkg-dev patch webp $npm_package ${GAME_DEPS_EXTRA:-}" \
    "$root/scripts/install-deps.sh"
  local node_dir="$web_cache/node"
  local package="$root/platform/web/tests/package.json"
  if [[ ! -f "$node_dir/node_modules/playwright-core/package.json" || ! -x "$web_closure_compiler" ||
    "$package" -nt "$node_dir/.installed" ]]; then
    mkdir -p "$node_dir"
    cp "$package" "$node_dir/package.json"
    # playwright-core only drives a browser; it downloads none (Debian's chromium is used).
    # The Closure Compiler comes as a program built for Linux (no Java needed).
    (cd "$node_dir" && npm install --no-audit --no-fund --loglevel=error >"$node_dir/install.log" 2>&1) ||
      { tail -n 20 "$node_dir/install.log" >&2; return 1; }
    touch "$node_dir/.installed"
  fi
}

# Every file of the site with its size and the bytes sent for it with gzip and with
# brotli (its copy, or the file itself where there is none), and the totals.
web_print_sizes() {
  local site=$1 f raw gz br total=0 total_gz=0 total_br=0
  printf '%-28s %10s %10s %10s\n' file bytes gzip-9 brotli
  while IFS= read -r f; do
    raw=$(stat -c %s "$site/$f")
    gz=$raw br=$raw
    [[ -f "$site/$f.gz" ]] && gz=$(stat -c %s "$site/$f.gz")
    [[ -f "$site/$f.br" ]] && br=$(stat -c %s "$site/$f.br")
    total=$((total + raw))
    total_gz=$((total_gz + gz))
    total_br=$((total_br + br))
    printf '%-28s %10d %10d %10d\n' "$f" "$raw" "$gz" "$br"
  done < <(cd "$site" && find . -type f ! -name '*.br' ! -name '*.gz' | sed 's|^\./||' | LC_ALL=C sort)
  printf '%-28s %10d %10d %10d\n' total "$total" "$total_gz" "$total_br"
}
