#!/usr/bin/env bash
# Builds the libFuzzer targets (tests/fuzz, clang) and runs each for FUZZ_SECONDS
# (default 1800), FUZZ_PARALLEL at a time (default: one per core).
#   scripts/fuzz-long.sh [TARGET...]        targets: scene settings preferences script
# Seeds come from the real files (the scenes, each prefab as a small scene of its own,
# settings, the *.sim scripts of the tests) and tests/fuzz/seeds; what a run finds stays
# in FUZZ_BUILD_DIR/corpus for the next run (scripts/fuzz-coverage.sh measures what it
# reaches; FUZZ_BUILD_DIR/logs/<target>.inputs lists the folders a target read). A
# crashing input is saved as FUZZ_BUILD_DIR/artifacts/<target>-crash-*; replay it with
# FUZZ_BUILD_DIR/fuzz-<target> FILE and add it to tests/fuzz/regressions/<target>/,
# which the tests replay in every build.
# Prints one line per target:
#   FUZZ target=T runs=N rejected=M past_parsing=P% status=ok|crashed|...
# (past_parsing: the share of inputs the target's reader accepted, which then went on to
# the game).
# and exits non-zero when a target crashed, failed a check or did not build.
set -uo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
FUZZ_SECONDS=${FUZZ_SECONDS:-1800}
FUZZ_BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
cores=$(nproc)
FUZZ_PARALLEL=${FUZZ_PARALLEL:-$cores}
targets=("$@")
((${#targets[@]} == 0)) && targets=(scene settings preferences script)

if [[ "${FUZZ_SKIP_BUILD:-}" == "" ]]; then
  # -O1 with assertions on: a broken invariant stops the fuzzer where it breaks, and the
  # build takes a fifth less than at -O2; line tables are enough for a crash's stack. The
  # game's files compile in batches (GAME_UNITY_BUILD), in half the time.
  CC=clang-14 CXX=clang++-14 cmake -S . -B "$FUZZ_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
    -DGAME_FUZZ=ON -DGAME_UNITY_BUILD=ON -DGAME_BUILD_SDL=OFF -DGAME_BUILD_TOOLS=OFF -DGAME_BUILD_BENCH=OFF -DGAME_WERROR=OFF >/dev/null ||
    { echo "fuzz: configuring $FUZZ_BUILD_DIR failed" >&2; exit 1; }
  cmake --build "$FUZZ_BUILD_DIR" --target fuzzers -j "$cores" >"$FUZZ_BUILD_DIR/fuzz-build.log" 2>&1 ||
    { tail -40 "$FUZZ_BUILD_DIR/fuzz-build.log" >&2; echo "fuzz: building the fuzzers failed" >&2; exit 1; }
fi

B=$FUZZ_BUILD_DIR
[[ "$B" == /* ]] || B="$ROOT/$B"
rm -rf "$B/seeds/scene"
mkdir -p "$B/artifacts" "$B/logs" "$B/seeds/scene" "$B/seeds/settings" "$B/seeds/script"
# Seeds that are single files elsewhere in the tree; a prefab is not a scene, but a scene
# that holds only an instance of it is, and a quick one to play.
for f in content/scenes/*.json; do
  [[ "$(basename "$f")" == scenes.json ]] || cp "$f" "$B/seeds/scene/"
done
for f in content/prefabs/*.json; do
  name=$(basename "$f" .json)
  printf '{"objects": [{"prefab": "%s", "name": "%s"}]}\n' "$name" "$name" >"$B/seeds/scene/prefab-$name.json"
done
[[ -f content/settings.json ]] && cp content/settings.json "$B/seeds/settings/content-settings.json"
find . -path './build*' -prune -o -name '*.sim' -type f -print 2>/dev/null | sed 's|^\./||' | while read -r f; do
  cp "$f" "$B/seeds/script/$(echo "$f" | tr '/' '_')"
done

seeds_for() {
  case "$1" in
    scene) echo "$B/seeds/scene tests/fuzz/regressions/scene" ;;
    settings) echo "$B/seeds/settings tests/fuzz/seeds/settings tests/fuzz/regressions/settings" ;;
    preferences) echo "tests/fuzz/seeds/preferences tests/fuzz/regressions/preferences" ;;
    script) echo "$B/seeds/script tests/fuzz/seeds/script tests/fuzz/regressions/script" ;;
  esac
}
max_len_for() {
  case "$1" in
    scene) echo 65536 ;;
    script) echo 2048 ;;
    *) echo 4096 ;;
  esac
}

run_one() {
  local t=$1 log="$B/logs/$1.log" dict=()
  mkdir -p "$B/corpus/$t"
  [[ -f "tests/fuzz/$t.dict" ]] && dict=(-dict="tests/fuzz/$t.dict")
  local seeds=()
  for s in $(seeds_for "$t"); do [[ -d "$s" ]] && seeds+=("$s"); done
  printf '%s\n' "$B/corpus/$t" "${seeds[@]}" >"$B/logs/$t.inputs"
  # The coverage counters of a fuzzing run are not kept: fuzz-coverage.sh replays the corpus.
  LLVM_PROFILE_FILE=/dev/null "$B/fuzz-$t" -max_total_time="$FUZZ_SECONDS" -timeout=20 -rss_limit_mb=2560 \
    -max_len="$(max_len_for "$t")" -print_final_stats=1 -artifact_prefix="$B/artifacts/$t-" "${dict[@]}" "$B/corpus/$t" "${seeds[@]}" >"$log" 2>&1
  local code=$?
  local runs rejected tested past="-" status=ok stats
  runs=$(grep -oE 'stat::number_of_executed_units: [0-9]+' "$log" | tail -1 | grep -oE '[0-9]+$')
  stats=$(grep -oE 'FUZZ-STATS target=[a-z]+ runs=[0-9]+ rejected=[0-9]+' "$log" | tail -1)
  tested=$(echo "$stats" | grep -oE 'runs=[0-9]+' | cut -d= -f2)
  rejected=$(echo "$stats" | grep -oE 'rejected=[0-9]+' | cut -d= -f2)
  ((${tested:-0} > 0)) && past="$(((tested - rejected) * 100 / tested))%"
  if ((code != 0)); then
    status=crashed
    grep -q 'fuzz check failed' "$log" && status=failed-check
    grep -qE 'ERROR: libFuzzer: timeout' "$log" && status=hang
    grep -qE 'ERROR: libFuzzer: out-of-memory' "$log" && status=out-of-memory
  fi
  echo "FUZZ target=$t runs=${runs:-0} rejected=${rejected:-0} past_parsing=$past status=$status log=$FUZZ_BUILD_DIR/logs/$t.log"
  if [[ $status != ok ]]; then
    grep -E 'fuzz check failed|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error|SUMMARY' "$log" | head -5 | sed 's/^/    /'
    grep -oE "Test unit written to [^ ]+" "$log" | sed "s|Test unit written to |    input: |; s|$ROOT/||"
    echo "    replay: $FUZZ_BUILD_DIR/fuzz-$t <input>"
  fi
  return $code
}

status=0
pids=()
names=()
for t in "${targets[@]}"; do
  if [[ ! -x "$B/fuzz-$t" ]]; then
    echo "FUZZ target=$t runs=0 rejected=0 status=missing"
    status=1
    continue
  fi
  run_one "$t" >"$B/logs/$t.summary" &
  pids+=($!)
  names+=("$t")
  if ((${#pids[@]} >= FUZZ_PARALLEL)); then
    wait "${pids[0]}" || status=1
    cat "$B/logs/${names[0]}.summary"
    pids=("${pids[@]:1}")
    names=("${names[@]:1}")
  fi
done
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || status=1
  cat "$B/logs/${names[$i]}.summary"
done
exit $status
