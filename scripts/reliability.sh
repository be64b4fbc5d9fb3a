#!/usr/bin/env bash
# The reliability run CI makes after the normal tests:
#   1. the sanitizer build (clang, AddressSanitizer, UndefinedBehaviorSanitizer) and its
#      tests: with the GCC build of ./test, every test passes with both compilers;
#   2. the preferences kill test, read for how many kills the file survived;
#   3. the monkey soak in the sanitizer build (SOAK_EVENTS, default 1,000,000);
#   4. the libFuzzer targets, each for FUZZ_SECONDS (default 60), then the line coverage
#      their corpus reaches (scripts/fuzz-coverage.sh);
#   5. game-sim's peak memory over a long run (MEMORY_FRAMES, default 10,000,000) next to
#      its peak over 1,000,000 frames, in the normal build (BUILD_DIR, default build: the
#      sanitizers' memory says nothing about the program's);
#   6. the static analysis (clang-tidy, cppcheck).
# Then a summary table, with the hostile clocks, the start without a display and the
# planted link read from the sanitizer tests. Exits non-zero when any stage failed;
# every stage runs anyway.
#
# Settings: SOAK_EVENTS, SOAK_SEED (default 1), FUZZ_SECONDS, MEMORY_FRAMES, JOBS (default: cores),
# SANITIZE_BUILD_DIR (default build-sanitize; the "sanitize" preset either way), GAME_WERROR
# (ON makes warnings errors there, as ./test does under CI),
# FUZZ_BUILD_DIR (default build-fuzz), RELIABILITY_SKIP="soak fuzz coverage static ..." to leave
# stages out while working on one.
#
#   scripts/reliability.sh --start-static   configures a folder for the compile commands, starts
#                                           the static analysis in the background at the lowest
#                                           priority and returns; the next run's static stage
#                                           waits for it.
set -uo pipefail
cd "$(dirname "$0")/.."
export GAME_DEPS_EXTRA="${GAME_DEPS_EXTRA:-} clang clang-14 libclang-rt-14-dev llvm-14 clang-tidy-14 cppcheck time"
scripts/install-deps.sh || { echo "reliability: installing the tools failed" >&2; exit 1; }

JOBS=${JOBS:-$(nproc)}
SOAK_EVENTS=${SOAK_EVENTS:-1000000}
SOAK_SEED=${SOAK_SEED:-1}
FUZZ_SECONDS=${FUZZ_SECONDS:-60}
MEMORY_FRAMES=${MEMORY_FRAMES:-10000000}
BUILD_DIR=${BUILD_DIR:-build}
SAN=${SANITIZE_BUILD_DIR:-build-sanitize}
FUZZ_BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
SKIP=" ${RELIABILITY_SKIP:-} "
LOGS="$SAN-reliability"
mkdir -p "$LOGS"
# Sanitizers: stop at the first report, with a stack; leaks are checked (outside ptrace).
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:check_initialization_order=1:strict_init_order=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

failed=()
declare -A took
stage_start() { stage_t0=$(date +%s); echo; echo "==== $1"; }
stage_end() { took[$1]=$(($(date +%s) - stage_t0)); }
skipped() { [[ "$SKIP" == *" $1 "* ]]; }

# The benchmarks are left out: timings under the sanitizers say nothing.
configure_sanitizer_build() {
  cmake --preset sanitize -B "$SAN" -DGAME_BUILD_BENCH=OFF -DGAME_WERROR="${GAME_WERROR:-OFF}" >"$LOGS/configure.log" 2>&1
}

# The static analysis reads each file's own compile command: the sanitizer build compiles the
# game's files in batches (GAME_UNITY_BUILD), so it reads those of a build folder configured
# the same way with every file on its own (configured only, never built).
STATIC_COMMANDS="$LOGS/compile-commands"
configure_static_commands() {
  cmake --preset sanitize -B "$STATIC_COMMANDS" -DGAME_BUILD_BENCH=OFF -DGAME_UNITY_BUILD=OFF \
    -DGAME_WERROR="${GAME_WERROR:-OFF}" >"$LOGS/static-configure.log" 2>&1
}

# ---- static analysis started early (--start-static, as ./test does before its browser tests):
# it needs only the compile commands, and at the lowest priority it runs on
# the cores the other tests leave idle; the static stage below then waits for it.
early_static_pid="$LOGS/static-early.pid"
early_static_code="$LOGS/static-early.code"
if [[ "${1:-}" == "--start-static" ]]; then
  rm -f "$early_static_pid" "$early_static_code"
  skipped static && exit 0
  configure_static_commands ||
    { echo "reliability: configuring $STATIC_COMMANDS failed (see $LOGS/static-configure.log)" >&2; exit 1; }
  (
    JOBS=$JOBS nice -n 19 scripts/static-analysis.sh "$STATIC_COMMANDS" >"$LOGS/static.log" 2>&1
    echo $? >"$early_static_code"
  ) </dev/null &
  echo $! >"$early_static_pid"
  echo "reliability: static analysis started in the background (log: $LOGS/static.log)"
  exit 0
fi

# ---- 1. sanitizer build and its tests
build_ok=0
ctest_result="not run"
if ! skipped build; then
  stage_start "sanitizer build, clang ($SAN)"
  if configure_sanitizer_build && cmake --build "$SAN" -j "$JOBS" >"$LOGS/build.log" 2>&1; then
    build_ok=1
  else
    grep -E "error|FAILED" "$LOGS/build.log" "$LOGS/configure.log" | head -20
    failed+=("sanitizer build")
  fi
  stage_end build
fi
if ((build_ok)) && ! skipped tests; then
  stage_start "sanitizer tests (clang)"
  # Every test, as in the GCC build: this is the clang build's test run too. (The child's
  # half hour of random touches, the longest, takes under a minute here.)
  ctest --test-dir "$SAN" -j "$JOBS" --output-on-failure --timeout 900 >"$LOGS/ctest.log" 2>&1
  ctest_code=$?
  ctest_result=$(grep -E '^[0-9]+% tests passed' "$LOGS/ctest.log" | tail -1)
  echo "${ctest_result:-no result}"
  if ((ctest_code != 0)); then
    sed -n '/The following tests FAILED/,$p' "$LOGS/ctest.log" | head -30
    failed+=("sanitizer tests")
  fi
  stage_end tests
fi

# ---- 2. the preferences kill test: a writer killed at random moments, again and again
kills="not run"
if ((build_ok)) && ! skipped kills; then
  stage_start "preferences kill test"
  rounds=$(grep -oE 'round <= [0-9]+' tests/engine/preferences_test.cpp | head -1 | grep -oE '[0-9]+$')
  if "$SAN/tests/engine/engine_tests" --gtest_filter='Preferences.AKilledWriter*' >"$LOGS/kills.log" 2>&1 &&
    grep -q '\[  PASSED  \] 1 test' "$LOGS/kills.log"; then
    kills="${rounds:-all} of ${rounds:-all}"
  else
    kills="FAILED"
    grep -E 'Failure|round' "$LOGS/kills.log" | head -10
    failed+=("kill test")
  fi
  echo "kills survived: $kills"
  stage_end kills
fi

# ---- 3. the monkey soak
soak_line=""
if ((build_ok)) && ! skipped soak; then
  stage_start "monkey soak ($SOAK_EVENTS events, $JOBS jobs)"
  "$SAN/monkey-soak" --events "$SOAK_EVENTS" --seed "$SOAK_SEED" --jobs "$JOBS" >"$LOGS/soak.log" 2>&1
  soak_code=$?
  sed -n '/monkey-soak summary/,$p' "$LOGS/soak.log"
  if ((soak_code != 0)); then
    grep -A40 'monkey-soak FAILED' "$LOGS/soak.log" | head -60
    failed+=("monkey soak")
  fi
  soak_line=$(grep -E '^SOAK ' "$LOGS/soak.log" | tail -1)
  stage_end soak
fi
field() {
  local v
  v=$(echo "$soak_line" | grep -oE "(^| )$1=[^ ]+" | cut -d= -f2)
  echo "${v:-not run}"
}

# ---- 4. fuzzing
fuzz_lines=""
if ! skipped fuzz; then
  stage_start "fuzzers ($FUZZ_SECONDS s each)"
  FUZZ_SECONDS=$FUZZ_SECONDS FUZZ_BUILD_DIR=$FUZZ_BUILD_DIR scripts/fuzz-long.sh >"$LOGS/fuzz.log" 2>&1
  fuzz_code=$?
  cat "$LOGS/fuzz.log"
  ((fuzz_code != 0)) && failed+=("fuzzing")
  fuzz_lines=$(grep -E '^FUZZ ' "$LOGS/fuzz.log")
  stage_end fuzz
fi
coverage_lines=""
if ! skipped coverage; then
  stage_start "coverage of the fuzz corpus"
  FUZZ_BUILD_DIR=$FUZZ_BUILD_DIR JOBS=$JOBS scripts/fuzz-coverage.sh >"$LOGS/coverage.log" 2>&1
  coverage_code=$?
  cat "$LOGS/coverage.log"
  ((coverage_code != 0)) && failed+=("fuzz coverage")
  coverage_lines=$(grep -E '^COVERAGE ' "$LOGS/coverage.log")
  stage_end coverage
fi

# ---- 5. game-sim's memory: the whole game played again and again (bench/whole_game.sim,
# a restart after each round) must peak no higher over MEMORY_FRAMES frames than over
# 1,000,000, and stay under 30 MB.
memory="not run"
memory_limit_kb=30720
if ! skipped memory; then
  stage_start "game-sim memory (1,000,000 and $MEMORY_FRAMES frames)"
  # Up to date with the source (quick when ./test has just built it).
  {
    [[ -f "$BUILD_DIR/CMakeCache.txt" ]] || cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build "$BUILD_DIR" -j "$JOBS" --target game-sim
  } >"$LOGS/memory-build.log" 2>&1
  # Plays whole games until at least $1 frames have run; prints "PEAK_KB FRAMES".
  memory_run() {
    local want=$1 rounds frames
    rounds=$(((want + per_round - 1) / per_round))
    frames=$({
      for ((r = 0; r < rounds; ++r)); do
        cat bench/whole_game.sim
        echo restart
      done
      echo "dump name=no_such_object"
    } | /usr/bin/time -f %M -o "$LOGS/memory-$want.peak" "$BUILD_DIR/game-sim" --seed 42 - | tail -1 | grep -oE '"frame":[0-9]+' | cut -d: -f2)
    echo "$(tail -1 "$LOGS/memory-$want.peak") ${frames:-0}"
  }
  per_round=$(printf 'restart\ndump name=no_such_object\n' | cat bench/whole_game.sim - | "$BUILD_DIR/game-sim" --seed 42 - 2>/dev/null |
    tail -1 | grep -oE '"frame":[0-9]+' | cut -d: -f2)
  if [[ -x "$BUILD_DIR/game-sim" && -n "$per_round" && "$per_round" -gt 0 ]]; then
    read -r short_kb short_frames <<<"$(memory_run 1000000)"
    read -r long_kb long_frames <<<"$(memory_run "$MEMORY_FRAMES")"
    mb() { awk -v k="$1" 'BEGIN { printf "%.1f MB", k / 1024 }'; }
    memory="$(mb "$long_kb") over $long_frames frames, $(mb "$short_kb") over $short_frames (limit 30 MB)"
    # Constant: the long run may peak at most 2 MB above the short one.
    if ((long_frames < MEMORY_FRAMES || long_kb > memory_limit_kb || long_kb > short_kb + 2048)); then
      memory="FAILED: $memory"
      failed+=("game-sim memory")
    fi
  else
    memory="FAILED: no game-sim in $BUILD_DIR (see $LOGS/memory-build.log)"
    failed+=("game-sim memory")
  fi
  echo "game-sim peak memory: $memory"
  stage_end memory
fi

# ---- 6. static analysis (started early by ./test: game-sim above leaves a core to it)
static_line=""
if ! skipped static; then
  stage_start "static analysis"
  static_code=""
  if [[ -f "$early_static_pid" ]]; then
    # Started early: wait for it to end (it has the cores to itself now).
    pid=$(cat "$early_static_pid")
    while [[ ! -s "$early_static_code" ]] && kill -0 "$pid" 2>/dev/null; do sleep 1; done
    static_code=$(cat "$early_static_code" 2>/dev/null)
    [[ -n "$static_code" ]] || { echo "the static analysis started early ended without a result"; static_code=1; }
    rm -f "$early_static_pid" "$early_static_code"
  elif configure_static_commands; then
    JOBS=$JOBS scripts/static-analysis.sh "$STATIC_COMMANDS" >"$LOGS/static.log" 2>&1
    static_code=$?
  else
    echo "configuring $STATIC_COMMANDS for its compile commands failed (see $LOGS/static-configure.log)"
    static_code=1
  fi
  sed -n '/---- clang-tidy findings/,$p' "$LOGS/static.log" 2>/dev/null
  ((static_code != 0)) && failed+=("static analysis")
  static_line=$(grep -E '^STATIC ' "$LOGS/static.log" 2>/dev/null | tail -1)
  stage_end static
fi

# ---- summary
# The result of one sanitizer test, by its name.
test_result() {
  local line
  [[ -f "$LOGS/ctest.log" ]] || { echo "not run"; return; }
  line=$(grep -E "Test +#[0-9]+: $1 " "$LOGS/ctest.log" | tail -1)
  if [[ -z "$line" ]]; then
    echo "not run"
  elif [[ "$line" == *" Passed "* ]]; then
    echo "passed"
  else
    echo "FAILED"
  fi
}
sfield() {
  local v
  v=$(echo "$static_line" | grep -oE "$1=[0-9]+" | cut -d= -f2)
  echo "${v:-?}"
}
echo
echo "==== reliability summary"
printf '  %-30s %s\n' "sanitizer tests" "${ctest_result:-not run}"
printf '  %-30s %s\n' "soak events run" "$(field events)"
printf '  %-30s %s\n' "soak seeds" "$(field seeds)"
printf '  %-30s %s\n' "soak crashes" "$(field crashes)"
printf '  %-30s %s\n' "soak hangs" "$(field hangs)"
printf '  %-30s %s\n' "soak leaks" "$(field leaks)"
printf '  %-30s %s\n' "soak failed checks" "$(field failures)"
# ---- summary: fuzzing, and the lines of the game its corpus reaches
value() { echo "$1" | grep -oE "(^| )$2=[^ ]+" | cut -d= -f2; }
while read -r line; do
  [[ -z "$line" ]] && continue
  printf '  %-30s %s runs, %s rejected inputs, %s past parsing, %s\n' "fuzz $(value "$line" target)" \
    "$(value "$line" runs)" "$(value "$line" rejected)" "$(value "$line" past_parsing)" "$(value "$line" status)"
done <<<"$fuzz_lines"
while read -r line; do
  [[ -z "$line" ]] && continue
  printf '  %-30s engine/ %s, game folders %s, scene_parser.cpp %s, world.cpp %s\n' \
    "lines covered, $(value "$line" target)" "$(value "$line" engine)" "$(value "$line" game)" \
    "$(value "$line" scene_parser)" "$(value "$line" world)"
done <<<"$coverage_lines"
printf '  %-30s %s\n' "kills survived" "$kills"
printf '  %-30s %s\n' "game-sim peak memory" "$memory"
printf '  %-30s backward %s, huge %s, zero %s, not finite %s\n' "clock tests" "$(test_result 'program\.clock\.backward')" \
  "$(test_result 'program\.clock\.huge')" "$(test_result 'program\.clock\.zero')" "$(test_result 'program\.clock\.nonfinite')"
printf '  %-30s %s\n' "start without a display" "$(test_result 'program\.no_display_stops')"
printf '  %-30s %s\n' "planted preferences link" "$(test_result 'Preferences\.APlantedLinkIsNeverWrittenThrough')"
printf '  %-30s %s\n' "clang-tidy findings" "$(sfield tidy_warnings) warnings, $(sfield tidy_errors) errors"
printf '  %-30s %s\n' "cppcheck findings" "$(sfield cppcheck_warnings) warnings, $(sfield cppcheck_errors) errors"
for s in build tests kills soak fuzz coverage static memory; do
  [[ -n "${took[$s]:-}" ]] && printf '  %-30s %s s\n' "time: $s" "${took[$s]}"
done
if ((${#failed[@]} > 0)); then
  echo "reliability: FAILED: ${failed[*]} (logs in $LOGS/)"
  exit 1
fi
echo "reliability: all stages passed"
