#!/usr/bin/env bash
# The browser tests of the web build: builds it (scripts/build-web.sh, which installs what
# is missing), then runs platform/web/tests/*.test.mjs with node's test runner, one file
# after another, each with its own server and headless chromium. Screenshots and the
# runner's output go to build-web/test-output/ (WEB_BUILD_DIR moves build-web/, as for
# build-web.sh). The last line is the count, `web: N passed, M failed`; the exit status
# is non-zero when any test failed, none ran or the build failed.
#
#   scripts/web-test.sh [--no-build] [TEST_FILE...]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=1
files=()
for arg in "$@"; do
  case "$arg" in
    --no-build) build="" ;;
    *) files+=("$arg") ;;
  esac
done
# A run that cannot start counts as one failure, so that the closing line says so too.
if [[ -n "$build" ]] && ! "$root/scripts/build-web.sh"; then
  echo "web-test: the web build failed" >&2
  echo "web: 0 passed, 1 failed"
  exit 1
fi
# shellcheck source=web-env.sh
source "$root/scripts/web-env.sh"
web="${WEB_BUILD_DIR:-$root/build-web}"
if [[ ! -f "$web/site/index.html" ]]; then
  echo "web-test: no build in $web/site (run without --no-build)" >&2
  echo "web: 0 passed, 1 failed"
  exit 1
fi
web=$(cd "$web" && pwd)
if ((${#files[@]} == 0)); then
  files=("$root"/platform/web/tests/*.test.mjs)
fi

out="$web/test-output"
rm -rf "$out"
mkdir -p "$out"
export WEB_NODE_MODULES="$web_cache/node/node_modules"
export WEB_SITE_DIR="$web/site"
export WEB_TEST_OUTPUT="$out"
# TAP results on the terminal and in results.tap, which the counts below read. A test
# file that hangs fails after 10 minutes (the slowest takes under 2.5 on two busy cores),
# so that the run always ends with its counts.
status=0
node --test --test-concurrency=1 --test-timeout=600000 --test-reporter=tap \
  "${files[@]}" 2>&1 | grep -v 'GL Driver Message' | tee "$out/results.tap" || status=$?
echo "web-test: screenshots and output in $out"

# The runner's closing counts. A test cancelled (its file's setup failed, say) counts
# as failed, and so does a run that reported nothing at all.
count() {
  [[ -f "$out/results.tap" ]] || return 0
  sed -n "s/^# $1 \([0-9][0-9]*\)\$/\1/p" "$out/results.tap" | tail -n1
}
passed=$(count pass)
failed=$(count fail)
cancelled=$(count cancelled)
passed=${passed:-0}
failed=$((${failed:-0} + ${cancelled:-0}))
if ((failed == 0 && (status != 0 || passed == 0))); then
  failed=1
  echo "web-test: the test runner ended with status $status after $passed passed tests" >&2
fi
echo "web: $passed passed, $failed failed"
if ((failed > 0)); then exit 1; fi
exit 0
