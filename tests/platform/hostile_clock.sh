#!/bin/sh
# The desktop game in its own frame loop, on SDL's dummy video driver, with the clock
# that CLOCK_PROBE names (see clock_probe.c): it must still be running after a few
# seconds at the main menu (where it sleeps and catches up) and quit cleanly when asked.
# Usage: hostile_clock.sh GAME PROBE MODE PREFS
game=$1 probe=$2 mode=$3 prefs=$4
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy CLOCK_PROBE=$mode LD_PRELOAD=$probe \
  "$game" --prefs "$prefs" --seed 1 &
pid=$!
sleep 3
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
echo "clock $mode: ran and quit cleanly"
