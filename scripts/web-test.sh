#!/usr/bin/env bash
# The browser tests of the web build: builds it (scripts/build-web.sh, which installs what
# is missing), then runs platform/web/tests/*.test.mjs with node's test runner, one file
# after another, each with its own server and headless chromium. Screenshots and the
# runner's output go to build-web/test-output/.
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
if [[ -n "$build" ]]; then
  "$root/scripts/build-web.sh"
fi
# shellcheck source=web-env.sh
source "$root/scripts/web-env.sh"
if [[ ! -f "$root/build-web/site/index.html" ]]; then
  echo "web-test: no build in build-web/site (run without --no-build)" >&2
  exit 1
fi
if ((${#files[@]} == 0)); then
  files=("$root"/platform/web/tests/*.test.mjs)
fi

out="$root/build-web/test-output"
rm -rf "$out"
mkdir -p "$out"
export WEB_NODE_MODULES="$web_cache/node/node_modules"
export WEB_TEST_OUTPUT="$out"
status=0
node --test --test-concurrency=1 "${files[@]}" 2>&1 | grep -v 'GL Driver Message' | tee "$out/results.txt" || status=$?
if ((status == 0)); then status=${PIPESTATUS[0]}; fi
echo "web-test: screenshots and output in $out"
exit "$status"
