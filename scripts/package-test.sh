#!/usr/bin/env bash
# The desktop game's Debian package, end to end: builds it with cpack from the build
# folder, unpacks it into a temporary folder (dpkg-deb -x), checks what it holds and runs
# the validators on its metadata (desktop-file-validate, appstreamcli, lintian), starts the
# program the menu entry names from there under Xvfb to its first frame, and installs and
# removes it in a scratch dpkg root (the machine's own packages stay untouched). Each check
# prints one line; the last line is the count, `package: N passed, M failed`, and the exit
# status is non-zero when any check failed.
#
#   scripts/package-test.sh        BUILD_DIR (default build/) is configured when needed
# shellcheck disable=SC2317  # the check functions below are called through check()
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath -m "${BUILD_DIR:-$root/build}")
jobs="${JOBS:-$(nproc)}"
app_id=com.littlesorters.game
name=little-sorters

work=$(mktemp -d "${TMPDIR:-/tmp}/package-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
unpacked="$work/unpacked"
passed=0
failed=0

# check TITLE COMMAND...: runs the command with its output in a log; on failure shows the
# log's end.
check() {
  local title="$1" log="$work/log.txt"
  shift
  if "$@" >"$log" 2>&1; then
    echo "  ok      $title"
    passed=$((passed + 1))
  else
    echo "  FAILED  $title"
    tail -n 25 "$log" | sed 's/^/          /'
    failed=$((failed + 1))
  fi
}

finish() {
  echo "package: $passed passed, $failed failed"
  exit $((failed > 0))
}

build_package() {
  [[ -f "$build/CMakeCache.txt" ]] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build "$build" -j "$jobs"
  rm -f "$build"/package/*.deb
  cpack --config "$build/CPackConfig.cmake"
}

# The files a desktop looks for, where it looks for them, and the icons in their sizes.
holds_what_desktops_need() {
  local missing=0 f size
  for f in usr/games/$name usr/share/applications/$app_id.desktop usr/share/metainfo/$app_id.metainfo.xml \
    usr/share/$name/content/scenes/scenes.json usr/share/$name/assets/atlas.json \
    usr/share/doc/$name/copyright usr/share/doc/$name/changelog.gz usr/share/man/man6/$name.6.gz; do
    [[ -f "$unpacked/$f" ]] || { echo "missing: /$f"; missing=1; }
  done
  for size in 16 22 24 32 48 64 128 256 512; do
    f="usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
    file -b "$unpacked/$f" | grep -q "PNG image data, $size x $size," || { echo "not a ${size}px PNG: /$f"; missing=1; }
  done
  return "$missing"
}

depends_on_its_libraries() {
  local depends
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "Depends: $depends"
  for lib in libsdl2 libpng libstdc++ libc6; do
    [[ "$depends" == *"$lib"* ]] || { echo "no dependency on $lib"; return 1; }
  done
}

# The metadata's screenshots are docs/screenshots/ as published: each must be there, in the
# size the metadata gives.
screenshots_are_in_docs() {
  local meta="$unpacked/usr/share/metainfo/$app_id.metainfo.xml" line w h file count=0 bad=0
  while read -r line; do
    w=$(sed -n 's/.*width="\([0-9]*\)".*/\1/p' <<<"$line")
    h=$(sed -n 's/.*height="\([0-9]*\)".*/\1/p' <<<"$line")
    file=$(sed -n 's|.*/\([^/<]*\)</image>.*|\1|p' <<<"$line")
    count=$((count + 1))
    if ! file -b "$root/docs/screenshots/$file" | grep -q "PNG image data, $w x $h,"; then
      echo "docs/screenshots/$file: not a ${w}x${h} PNG (named in the metadata)"
      bad=1
    fi
  done < <(grep '<image' "$meta")
  echo "$count screenshots"
  ((count > 0 && bad == 0))
}

# The program the menu entry starts, found on a PATH that holds only the unpacked package's
# program folders, from an empty folder, to its first frame.
starts_from_the_menu_entry() {
  local exec_line program
  exec_line=$(sed -n 's/^Exec=//p' "$unpacked/usr/share/applications/$app_id.desktop")
  program=$(PATH="$unpacked/usr/games:$unpacked/usr/bin" command -v "${exec_line%% *}") ||
    { echo "Exec=$exec_line is not in the package"; return 1; }
  mkdir -p "$work/elsewhere"
  (cd "$work/elsewhere" && SDL_AUDIODRIVER=dummy timeout 60 xvfb-run -a "$program" --start-times \
    --prefs "$work/prefs.txt" 2>"$work/start.txt") || { cat "$work/start.txt"; return 1; }
  cat "$work/start.txt"
  grep -q '"first_present"' "$work/start.txt"
}

# dpkg -i and dpkg --purge in a scratch root: every file comes and goes, nothing is left.
installs_and_removes_cleanly() {
  local r="$work/root" left
  mkdir -p "$r/var/lib/dpkg/info" "$r/var/lib/dpkg/updates" "$r/var/lib/dpkg/triggers"
  touch "$r/var/lib/dpkg/status" "$r/var/lib/dpkg/available"
  # The scratch root has no libraries: their presence is checked on this machine below.
  dpkg --root="$r" --force-depends --force-not-root -i "$deb"
  [[ -x "$r/usr/games/$name" ]] || { echo "not installed: /usr/games/$name"; return 1; }
  dpkg --root="$r" --force-not-root --purge "$name"
  left=$(find "$r" -mindepth 1 -not -path "$r/var" -not -path "$r/var/lib" -not -path "$r/var/lib/dpkg*")
  [[ -z "$left" ]] || { echo "left behind after removal:"; echo "$left"; return 1; }
}

# apt's dry run on this machine: the package's dependencies can be met.
its_dependencies_can_be_met_here() {
  local plan
  plan=$(apt-get -s -q install "$deb")
  echo "$plan"
  grep -q "^Inst $name " <<<"$plan"
}

echo "==== package (the Debian package of the desktop game)"
check "built with cpack" build_package
debs=("$build"/package/"${name}"_*.deb)
[[ -f "${debs[0]}" ]] || finish
deb="${debs[0]}"
echo "  $(basename "$deb"), $(du -h "$deb" | cut -f1)"
check "unpacked with dpkg-deb -x" dpkg-deb -x "$deb" "$unpacked"
check "holds the program, its data, menu entry, icons and metadata" holds_what_desktops_need
check "depends on the libraries it links (shlibdeps)" depends_on_its_libraries
check "desktop-file-validate" desktop-file-validate "$unpacked/usr/share/applications/$app_id.desktop"
check "appstreamcli validate" appstreamcli validate --no-net "$unpacked/usr/share/metainfo/$app_id.metainfo.xml"
check "lintian: no errors" lintian --fail-on error "$deb"
check "the metadata's screenshots are docs/screenshots/" screenshots_are_in_docs
check "starts from the menu entry to its first frame (Xvfb)" starts_from_the_menu_entry
check "installs and removes cleanly (scratch dpkg root)" installs_and_removes_cleanly
check "its dependencies can be met here (apt-get -s)" its_dependencies_can_be_met_here
finish
