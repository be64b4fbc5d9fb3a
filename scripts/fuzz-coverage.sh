#!/usr/bin/env bash
# How much of the game the fuzz corpus reaches: replays each target's corpus
# (FUZZ_BUILD_DIR/corpus/<target>, kept by scripts/fuzz-long.sh) with its seeds and saved
# inputs through the replay programs of the fuzz build, which has clang's source-based
# coverage, and reads the line coverage (llvm-profdata, llvm-cov from llvm-14).
#   scripts/fuzz-coverage.sh [TARGET...]        targets: scene settings preferences script
# Run it after scripts/fuzz-long.sh, which configures the fuzz build and keeps the corpus.
# Prints one line per target, and one for all of them together:
#   COVERAGE target=T inputs=N engine=P% game=P% scene_parser=P% world=P%
# (game: minigames/, mechanics/, navigation/, sound/, ads/; "-" where a target holds
# none of them), with llvm-cov's table of every file in FUZZ_BUILD_DIR/coverage/<target>.txt.
# Exits non-zero when the build or a replay failed.
set -uo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
FUZZ_BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
JOBS=${JOBS:-$(nproc)}
targets=("$@")
((${#targets[@]} == 0)) && targets=(scene settings preferences script)
PROFDATA=$(command -v llvm-profdata-14 || command -v llvm-profdata)
COV=$(command -v llvm-cov-14 || command -v llvm-cov)
[[ -n "$PROFDATA" && -n "$COV" ]] || { echo "coverage: llvm-profdata and llvm-cov are missing (llvm-14)" >&2; exit 1; }

B=$FUZZ_BUILD_DIR
[[ "$B" == /* ]] || B="$ROOT/$B"
[[ -f "$B/build.ninja" ]] || { echo "coverage: no fuzz build in $FUZZ_BUILD_DIR (run scripts/fuzz-long.sh)" >&2; exit 1; }
replays=()
for t in "${targets[@]}"; do replays+=("fuzz-replay-$t"); done
cmake --build "$B" --target "${replays[@]}" -j "$JOBS" >"$B/coverage-build.log" 2>&1 ||
  { tail -40 "$B/coverage-build.log" >&2; echo "coverage: building the replay programs failed" >&2; exit 1; }

# The folders the last fuzzing run read (its corpus, seeds and saved inputs), as
# scripts/fuzz-long.sh lists them; without one, the target's seeds and saved inputs.
inputs_for() {
  local list="$B/logs/$1.inputs"
  if [[ -f "$list" ]]; then
    cat "$list"
  else
    echo "tests/fuzz/seeds/$1 tests/fuzz/regressions/$1"
  fi
}

# Lines and covered lines of every file of the checkout the programs hold:
#   PATH-FROM-THE-TOP LINES COVERED
file_lines() {
  local profile=$1
  shift
  "$COV" export -summary-only -instr-profile="$profile" "$@" 2>/dev/null |
    grep -oE '"filename":"[^"]+"|"lines":\{"count":[0-9]+,"covered":[0-9]+' |
    awk -v root="$ROOT/" '
      /^"filename"/ { f = substr($0, 13, length($0) - 13); taken = 0; next }
      !taken && index(f, root) == 1 { split($0, a, /[:,]/); print substr(f, length(root) + 1), a[3], a[5]; taken = 1 }'
}

# The share of lines covered in the files under any of the paths named ("-" when the
# programs hold none of them).
share() {
  local table=$1
  shift
  awk -v paths="$*" '
    BEGIN { n = split(paths, p, " ") }
    { for (i = 1; i <= n; ++i) if (index($1, p[i]) == 1) { lines += $2; covered += $3; break } }
    END { if (lines > 0) printf "%.1f%%", 100 * covered / lines; else printf "-" }' "$table"
}

summary() {
  local table=$1
  echo "engine=$(share "$table" engine/) game=$(share "$table" minigames/ mechanics/ navigation/ sound/ ads/)" \
    "scene_parser=$(share "$table" engine/scene_parser.cpp) world=$(share "$table" engine/world.cpp)"
}

status=0
mkdir -p "$B/coverage"
rm -f "$B"/coverage/*.profraw
objects=()
for t in "${targets[@]}"; do
  bin="$B/tests/fuzz/fuzz-replay-$t"
  dirs=()
  for d in $(inputs_for "$t"); do [[ -d "$d" ]] && dirs+=("$d"); done
  count=0
  for d in "${dirs[@]}"; do count=$((count + $(find "$d" -maxdepth 1 -type f | wc -l))); done
  if ! LLVM_PROFILE_FILE="$B/coverage/$t-%p.profraw" "$bin" "${dirs[@]}" >"$B/coverage/$t.log" 2>&1; then
    echo "coverage: replaying the $t corpus failed (see $FUZZ_BUILD_DIR/coverage/$t.log)" >&2
    status=1
    continue
  fi
  "$PROFDATA" merge -sparse "$B"/coverage/"$t"-*.profraw -o "$B/coverage/$t.profdata" || { status=1; continue; }
  "$COV" report "$bin" -instr-profile="$B/coverage/$t.profdata" >"$B/coverage/$t.txt" 2>/dev/null
  file_lines "$B/coverage/$t.profdata" "$bin" >"$B/coverage/$t.lines"
  echo "COVERAGE target=$t inputs=$count $(summary "$B/coverage/$t.lines")"
  objects+=(-object "$bin")
done

# All targets together: one profile over every replay program.
if ((${#objects[@]} > 2)); then
  "$PROFDATA" merge -sparse "$B"/coverage/*.profraw -o "$B/coverage/all.profdata" &&
    file_lines "$B/coverage/all.profdata" "${objects[1]}" "${objects[@]:2}" >"$B/coverage/all.lines" &&
    echo "COVERAGE target=all inputs=- $(summary "$B/coverage/all.lines")"
fi
exit $status
