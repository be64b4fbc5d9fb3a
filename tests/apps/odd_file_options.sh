#!/bin/sh
# game-sim and the window, given a FIFO or a link to /dev/zero where a file belongs
# (--prefs, --settings, the script), stop at once with a non-zero status and a message
# that names the file and what it is. Each once waited for a writer for ever, or read
# without end. The timeout only guards the suite against that fault coming back.
#   odd_file_options.sh GAME_SIM [LITTLE_SORTERS]
set -u
sim=$1
game=${2:-}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkfifo "$dir/fifo"
ln -s /dev/zero "$dir/zero"
failures=0

# expect WHAT PART_OF_MESSAGE COMMAND...
expect() {
  what=$1 part=$2
  shift 2
  timeout 60 "$@" </dev/null >"$dir/out" 2>"$dir/err"
  status=$?
  if [ "$status" -eq 124 ]; then
    echo "FAIL $what: still running after 60 s"
    failures=$((failures + 1))
  elif [ "$status" -eq 0 ]; then
    echo "FAIL $what: exit status 0"
    failures=$((failures + 1))
  elif ! grep -qF -- "$part" "$dir/err"; then
    echo "FAIL $what: the message lacks \"$part\":"
    cat "$dir/err"
    failures=$((failures + 1))
  else
    echo "ok   $what (status $status)"
  fi
}

expect "game-sim --prefs FIFO" "$dir/fifo: the preferences cannot be kept there (is a FIFO" "$sim" --prefs "$dir/fifo" -
expect "game-sim --prefs /dev/zero link" "$dir/zero: the preferences cannot be kept there (is a device" \
  "$sim" --prefs "$dir/zero" -
expect "game-sim --settings FIFO" "$dir/fifo: the settings cannot be read (is a FIFO" "$sim" --settings "$dir/fifo" -
expect "game-sim --settings /dev/zero link" "$dir/zero: the settings cannot be read (is a device" \
  "$sim" --settings "$dir/zero" -
expect "game-sim script FIFO" "$dir/fifo: the script cannot be read (is a FIFO" "$sim" "$dir/fifo"
expect "game-sim script /dev/zero link" "$dir/zero: the script cannot be read (is a device" "$sim" "$dir/zero"
if [ -n "$game" ]; then
  export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
  expect "window --prefs FIFO" "$dir/fifo: the preferences cannot be kept there (is a FIFO" \
    "$game" --prefs "$dir/fifo" --screenshot "$dir/shot.png"
  expect "window --settings FIFO" "$dir/fifo: the settings cannot be read (is a FIFO" \
    "$game" --settings "$dir/fifo" --screenshot "$dir/shot.png"
  expect "window --script FIFO" "$dir/fifo: the script cannot be read (is a FIFO" \
    "$game" --prefs "$dir/prefs.json" --script "$dir/fifo" --screenshot "$dir/shot.png"
fi
[ "$failures" -eq 0 ]
