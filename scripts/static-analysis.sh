#!/usr/bin/env bash
# Static analysis of the project's own code with clang-tidy (.clang-tidy) and cppcheck
# (the options below, suppressions in .cppcheck-suppressions), over the compile commands
# of a build. Usage: scripts/static-analysis.sh [BUILD_DIR]   (default: build)
#
# Prints every finding as file:line: and a summary line:
#   STATIC tidy_warnings=N tidy_errors=N cppcheck_warnings=N cppcheck_errors=N
# Exits non-zero only on errors: the clang-tidy checks listed under WarningsAsErrors,
# code clang cannot compile, and cppcheck findings of severity "error".
# JOBS sets the parallelism (default: the number of cores); STATIC_SOURCE_ROOT the tree whose
# files are analysed (default: this checkout; the script's own tests plant faults in a small one).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=${STATIC_SOURCE_ROOT:-$(pwd)}
BUILD_DIR=${1:-build}
JOBS=${JOBS:-$(nproc)}
DIRS="engine scripting navigation mechanics minigames sound ads platform apps"
TIDY=$(command -v clang-tidy-14 || command -v clang-tidy || true)
CPPCHECK=$(command -v cppcheck || true)
if [[ ! -f "$BUILD_DIR/compile_commands.json" ]]; then
  echo "static-analysis: $BUILD_DIR/compile_commands.json not found: configure a build first" >&2
  exit 2
fi
if [[ -z "$TIDY" || -z "$CPPCHECK" ]]; then
  echo "static-analysis: needs clang-tidy and cppcheck (GAME_DEPS_EXTRA=\"clang-tidy cppcheck\" scripts/install-deps.sh)" >&2
  exit 2
fi
OUT="$BUILD_DIR/static-analysis"
mkdir -p "$OUT"
# A copy of the compile commands: the build may be configured again while this runs
# (./test starts it before the sanitizer build), and a half-written file would drop files.
cp "$BUILD_DIR/compile_commands.json" "$OUT/compile_commands.json"
DB="$OUT"

# The project's own translation units in the build.
dir_regex="^$ROOT/($(echo "$DIRS" | tr ' ' '|'))/"
python3 - "$DB/compile_commands.json" "$dir_regex" >"$OUT/files.txt" <<'EOF'
import json, re, sys
seen = set()
for entry in json.load(open(sys.argv[1])):
    f = entry["file"]
    if re.match(sys.argv[2], f) and f not in seen:
        seen.add(f)
        print(f)
EOF
echo "static-analysis: $(wc -l <"$OUT/files.txt") files of $DIRS"

# ---- clang-tidy, one process per file; findings in headers are counted once.
: >"$OUT/tidy.log"
xargs -a "$OUT/files.txt" -P "$JOBS" -I{} sh -c '"$0" -p "$1" --quiet "$2" >"$3/tidy.$(echo "$2" | md5sum | cut -c1-12).log" 2>&1 || true' \
  "$TIDY" "$DB" {} "$OUT"
cat "$OUT"/tidy.*.log >"$OUT/tidy.log" 2>/dev/null || true
rm -f "$OUT"/tidy.*.log
# file:line:col: warning|error: message [check] (the analyzer's check names have capitals:
# clang-analyzer-cplusplus.InnerPointer)
grep -E '^/[^:]+:[0-9]+:[0-9]+: (warning|error): .*\[[A-Za-z0-9._,-]+\]$' "$OUT/tidy.log" | sed "s|^$ROOT/||" | sort -u \
  >"$OUT/tidy-findings.txt" || true
tidy_errors=$(grep -cE ': error: ' "$OUT/tidy-findings.txt" || true)
tidy_warnings=$(grep -cE ': warning: ' "$OUT/tidy-findings.txt" || true)

# ---- cppcheck: warnings, performance and portability; "error" severity fails.
# cppcheck gives the files of a compile database inside the tree relative to it, and of one
# outside it as they stand: the filters name both, and its findings are relative to the tree
# (as .cppcheck-suppressions names them).
filters=()
for d in $DIRS; do filters+=("--file-filter=$d/*" "--file-filter=$ROOT/$d/*"); done
"$CPPCHECK" --project="$DB/compile_commands.json" --relative-paths="$ROOT" "${filters[@]}" --std=c++20 \
  --enable=warning,performance,portability --inline-suppr --suppressions-list=.cppcheck-suppressions \
  --suppress="*:/usr/*" --quiet -j "$JOBS" \
  --template='{file}:{line}:{column}: {severity}: {message} [{id}]' 2>"$OUT/cppcheck.log" >/dev/null || true
sed "s|^$ROOT/||" "$OUT/cppcheck.log" | grep -E '^[^ ]+:[0-9]+:[0-9]+: [a-z]+: ' | sort -u >"$OUT/cppcheck-findings.txt" || true
cppcheck_errors=$(grep -cE ': error: ' "$OUT/cppcheck-findings.txt" || true)
cppcheck_warnings=$(grep -cvE ': error: ' "$OUT/cppcheck-findings.txt" || true)

echo "---- clang-tidy findings"
cat "$OUT/tidy-findings.txt"
echo "---- cppcheck findings"
cat "$OUT/cppcheck-findings.txt"
echo "STATIC tidy_warnings=$tidy_warnings tidy_errors=$tidy_errors cppcheck_warnings=$cppcheck_warnings cppcheck_errors=$cppcheck_errors"
if ((tidy_errors > 0 || cppcheck_errors > 0)); then
  echo "static-analysis: errors found (full logs in $OUT/)" >&2
  exit 1
fi
