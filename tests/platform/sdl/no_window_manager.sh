#!/bin/sh
# The desktop game on an X display with no window manager (a kiosk): a second window
# takes the focus and closes, and nobody gives the focus back. The game must play on:
# in the first fruit level the hand shows a move again about 6 s after the last, so a
# `hint` event after the second window closed shows that game time goes on.
# Usage: no_window_manager.sh GAME SECOND_WINDOW CONTENT_DIR SCRATCH_DIR
# Exit status 77 (skipped) without Xvfb.
game=$1 second=$2 content=$3 dir=$4
command -v Xvfb >/dev/null 2>&1 || { echo "no Xvfb: skipped"; exit 77; }
mkdir -p "$dir"
events="$dir/events.jsonl" display="$dir/display"
rm -f "$events" "$display" "$dir/prefs.json"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$display" >/dev/null 2>&1 &
xvfb=$!
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  kill "$xvfb" 2>/dev/null
}
trap cleanup EXIT
# Waits (polling, at most about 60 s) until `$1` holds; 1 if it never did.
until_true() {
  tries=0
  while ! eval "$1"; do
    tries=$((tries + 1))
    [ $tries -ge 600 ] && return 1
    sleep 0.1
  done
}
hints() { grep -c '"event":"hint"' "$events" 2>/dev/null || echo 0; }
until_true '[ -s "$display" ]' || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(cat "$display")"
SDL_AUDIODRIVER=dummy "$game" --content "$content" --prefs "$dir/prefs.json" --seed 1 --events --scene fruit_1 \
  --size 640x360 >"$events" &
game_pid=$!
until_true '[ "$(hints)" -ge 1 ] || ! kill -0 $game_pid 2>/dev/null' || { echo "no first hint"; exit 1; }
kill -0 "$game_pid" 2>/dev/null || { echo "the game stopped"; exit 1; }
"$second" || { echo "the second window never had the focus (status $?)"; exit 1; }
before=$(hints)
if ! until_true '[ "$(hints)" -gt "$before" ] || ! kill -0 $game_pid 2>/dev/null' ||
  ! kill -0 "$game_pid" 2>/dev/null; then
  echo "the game froze after the second window closed (last event: $(tail -1 "$events" | cut -c1-80))"
  exit 1
fi
echo "the game played on after the second window closed"
