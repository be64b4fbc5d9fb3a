#!/bin/sh
# The desktop game in its own frame loop, on SDL's dummy video driver, with the clock
# that CLOCK_PROBE names (see clock_probe.c): game time must still go on, however the
# clock behaves. In the first fruit level the hand shows its first move after 1 s of game
# time (a `hint` event); the game must get there, still be running, and quit cleanly
# when asked.
# Usage: hostile_clock.sh GAME PROBE MODE PREFS
game=$1 probe=$2 mode=$3 prefs=$4
events="$prefs.events"
rm -f "$events"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy CLOCK_PROBE=$mode LD_PRELOAD=$probe \
  "$game" --prefs "$prefs" --seed 1 --events --scene fruit_1 >"$events" &
pid=$!
tries=0
while ! grep -q '"event":"hint"' "$events" 2>/dev/null && [ $tries -lt 1000 ] && kill -0 "$pid" 2>/dev/null; do
  sleep 0.1
  tries=$((tries + 1))
done
if ! kill -0 "$pid" 2>/dev/null; then
  wait "$pid"
  echo "clock $mode: the game stopped by itself (status $?)"
  exit 1
fi
kill -TERM "$pid"  # SDL turns it into a quit event
wait "$pid"
status=$?
if [ "$status" -ne 0 ]; then
  echo "clock $mode: the game quit with status $status"
  exit 1
fi
if [ ! -s "$events" ]; then
  echo "clock $mode: the game never began its first scene"
  exit 1
fi
if ! grep -q '"event":"hint"' "$events"; then
  echo "clock $mode: game time stood still (no hint in $tries tries; the last event: $(tail -1 "$events"))"
  exit 1
fi
echo "clock $mode: game time went on, and the game quit cleanly"
