#!/usr/bin/env bash
# How much of the game the fuzz corpus reaches: builds the replay programs of the fuzz
# targets with clang's source-based coverage (in COVERAGE_BUILD_DIR, default
# build-coverage), replays each target's corpus (FUZZ_BUILD_DIR/corpus/<target>, kept by
# scripts/fuzz-long.sh) with its seeds and saved inputs, and reads the line coverage.
#   scripts/fuzz-coverage.sh [TARGET...]        targets: scene settings preferences script
# Run it after scripts/fuzz-long.sh, which keeps the corpus.
# Prints one line per target, and one for all of them together:
#   COVERAGE target=T inputs=N engine=P% game=P% scene_parser=P% world=P%
# (game: minigames/, mechanics/, navigation/, sound/, ads/), with llvm-cov's table of
# every file in COVERAGE_BUILD_DIR/coverage/<target>.txt. Exits non-zero when the build
# or a replay failed.
set -uo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
FUZZ_BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
COVERAGE_BUILD_DIR=${COVERAGE_BUILD_DIR:-build-coverage}
JOBS=${JOBS:-$(nproc)}
targets=("$@")
((${#targets[@]} == 0)) && targets=(scene settings preferences script)
PROFDATA=$(command -v llvm-profdata-14 || command -v llvm-profdata)
COV=$(command -v llvm-cov-14 || command -v llvm-cov)
[[ -n "$PROFDATA" && -n "$COV" ]] || { echo "coverage: llvm-profdata and llvm-cov are missing (llvm-14)" >&2; exit 1; }

C="$ROOT/$COVERAGE_BUILD_DIR"
flags="-fprofile-instr-generate -fcoverage-mapping"
CC=clang-14 CXX=clang++-14 cmake -S . -B "$COVERAGE_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fprofile-instr-generate" \
  -DGAME_BUILD_SDL=OFF -DGAME_BUILD_TOOLS=OFF -DGAME_BUILD_BENCH=OFF -DGAME_WERROR=OFF >/dev/null ||
  { echo "coverage: configuring $COVERAGE_BUILD_DIR failed" >&2; exit 1; }
replays=()
for t in "${targets[@]}"; do replays+=("fuzz-replay-$t"); done
cmake --build "$COVERAGE_BUILD_DIR" --target "${replays[@]}" -j "$JOBS" >"$C/coverage-build.log" 2>&1 ||
  { tail -40 "$C/coverage-build.log" >&2; echo "coverage: building the replay programs failed" >&2; exit 1; }

# The folders the last fuzzing run read (its corpus, seeds and saved inputs), as
# scripts/fuzz-long.sh lists them; without one, the target's seeds and saved inputs.
inputs_for() {
  local list="$ROOT/$FUZZ_BUILD_DIR/logs/$1.inputs"
  if [[ -f "$list" ]]; then
    cat "$list"
  else
    echo "tests/fuzz/seeds/$1 tests/fuzz/regressions/$1"
  fi
}

# The line coverage of the TOTAL row of llvm-cov's report over the sources named.
lines_covered() {
  local bin=$1 profile=$2
  shift 2
  "$COV" report "$bin" -instr-profile="$profile" "$@" 2>/dev/null |
    awk '/^TOTAL/ { print $10; found = 1 } END { if (!found) print "0.00%" }'
}

status=0
mkdir -p "$C/coverage"
rm -f "$C"/coverage/*.profraw
objects=()
for t in "${targets[@]}"; do
  bin="$C/tests/fuzz/fuzz-replay-$t"
  dirs=()
  for d in $(inputs_for "$t"); do [[ -d "$d" ]] && dirs+=("$d"); done
  count=0
  for d in "${dirs[@]}"; do count=$((count + $(find "$d" -maxdepth 1 -type f | wc -l))); done
  if ! LLVM_PROFILE_FILE="$C/coverage/$t-%p.profraw" "$bin" "${dirs[@]}" >"$C/coverage/$t.log" 2>&1; then
    echo "coverage: replaying the $t corpus failed (see $COVERAGE_BUILD_DIR/coverage/$t.log)" >&2
    status=1
    continue
  fi
  "$PROFDATA" merge -sparse "$C"/coverage/"$t"-*.profraw -o "$C/coverage/$t.profdata" || { status=1; continue; }
  "$COV" report "$bin" -instr-profile="$C/coverage/$t.profdata" "$ROOT"/{engine,minigames,mechanics,navigation,sound,ads} \
    >"$C/coverage/$t.txt" 2>/dev/null
  echo "COVERAGE target=$t inputs=$count" \
    "engine=$(lines_covered "$bin" "$C/coverage/$t.profdata" "$ROOT/engine")" \
    "game=$(lines_covered "$bin" "$C/coverage/$t.profdata" "$ROOT"/{minigames,mechanics,navigation,sound,ads})" \
    "scene_parser=$(lines_covered "$bin" "$C/coverage/$t.profdata" "$ROOT/engine/scene_parser.cpp")" \
    "world=$(lines_covered "$bin" "$C/coverage/$t.profdata" "$ROOT/engine/world.cpp")"
  objects+=(-object "$bin")
done

# All targets together: one profile over every replay program.
if ((${#objects[@]} > 2)); then
  "$PROFDATA" merge -sparse "$C"/coverage/*.profraw -o "$C/coverage/all.profdata" &&
    echo "COVERAGE target=all inputs=-" \
      "engine=$(lines_covered "${objects[1]}" "$C/coverage/all.profdata" "${objects[@]:2}" "$ROOT/engine")" \
      "game=$(lines_covered "${objects[1]}" "$C/coverage/all.profdata" "${objects[@]:2}" "$ROOT"/{minigames,mechanics,navigation,sound,ads})" \
      "scene_parser=$(lines_covered "${objects[1]}" "$C/coverage/all.profdata" "${objects[@]:2}" "$ROOT/engine/scene_parser.cpp")" \
      "world=$(lines_covered "${objects[1]}" "$C/coverage/all.profdata" "${objects[@]:2}" "$ROOT/engine/world.cpp")"
fi
exit $status
