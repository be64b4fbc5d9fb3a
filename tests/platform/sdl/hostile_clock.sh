#!/bin/sh
# The desktop game in its own frame loop, on SDL's dummy video driver, with the clock
# that CLOCK_PROBE names (see clock_probe.c): once its first frame is out, it must still
# be running two seconds later (at the main menu, where it sleeps and catches up) and
# quit cleanly when asked.
# Usage: hostile_clock.sh GAME PROBE MODE PREFS
game=$1 probe=$2 mode=$3 prefs=$4
events="$prefs.events"
rm -f "$events"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy CLOCK_PROBE=$mode LD_PRELOAD=$probe \
  "$game" --prefs "$prefs" --seed 1 --events >"$events" &
pid=$!
tries=0
while [ ! -s "$events" ] && [ $tries -lt 300 ] && kill -0 "$pid" 2>/dev/null; do
  sleep 0.1
  tries=$((tries + 1))
done
sleep 2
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
echo "clock $mode: ran and quit cleanly"
