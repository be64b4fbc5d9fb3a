#!/usr/bin/env bash
# The performance table: builds the benchmarks and the game, measures them, and prints
# one table with every figure next to its budget; a figure over its budget is marked
# OVER BUDGET, one that could not be measured says why. See README.md, "Performance".
#
#   scripts/bench.sh [--markdown]
#
# What it runs:
#   game-bench (Google Benchmark)  frames of every scene with pointer traffic, the stress
#                                  scene of 2,500 and 10,000 pictures, every scene load,
#                                  the whole game in-process
#   game-sim bench/whole_game.sim  the whole game as a program: menus and all 20 levels
#   the desktop game under Xvfb    start to the first drawn frame (the game's own
#                                  --start-times: when the renderer exists, the driver's
#                                  share) next to bare-start (bench/bare_start.c, SDL and
#                                  the driver alone) and their ratio, resident memory
#                                  peak with every scene shown, 10 s idle at the main
#                                  menu with the sound on and off: CPU, frames (counted
#                                  by bench/present_probe.c), wakeups of every thread
#   its drawing under Xvfb         a continuous drag at 1280x720 and the main menu's
#                                  first 5 s, whole-process CPU and frame times
#                                  (bench/frame_probe.c), in turns with --full-redraw
#   the web build, if built        sizes (brotli), and in headless Chromium the first
#                                  interactive frame, its download and the memory peak;
#                                  then as a mid-range phone (its network and CPU, the
#                                  project's server): the first interactive frame, the
#                                  bytes sent before it, the main thread's frame time
#                                  while dragging
#
# BUILD_DIR (default: build, as for ./play) is where it builds; the raw results go to
# BUILD_DIR/bench-results/. WEB_BUILD_DIR (default: build-web) is where the web build is
# looked for (scripts/build-web.sh makes it). The figures are timings of this machine:
# run it on a quiet one. The exit status is 0 even when figures are over budget.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# ---- the desktop figures, run inside a display server (see measure_desktop below)
if [[ "${1:-}" == "--desktop-inner" ]]; then
  game=$2 probe=$3 out=$4 work=$5 bare=$6
  export SDL_AUDIODRIVER=dummy  # a display server alone has no sound card
  # The probe's count of presented frames (0 before its first line is written).
  presents() { awk '$1 == "presents" {n = $2} END {print n + 0}' "$1" 2>/dev/null || echo 0; }
  # Waits until the probe file has seen at least $2 frames (up to $3 seconds).
  wait_presents() {
    local file=$1 want=$2 tries=$(($3 * 100))
    while ((tries-- > 0)); do
      [[ -s "$file" ]] && (($(presents "$file") >= want)) && return 0
      sleep 0.01
    done
    return 1
  }
  stop() { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }

  # Start to the first drawn frame, seven times, taking turns with bare-start (the same
  # start with nothing of the game's). Each prints its phases once its first frame is
  # presented and quits (--start-times); the wall-clock time just before the launch goes
  # with it, so the report counts from there (loading the program included).
  # Puts "launched_ns": T into the printed object, or prints nothing when there is none.
  with_launch() { sed -n "/\"start_ms\"/{s/^{/{\"launched_ns\": $1, /p;q}"; }
  starts=() bares=()
  for run in 1 2 3 4 5 6 7; do
    launch=$(date +%s%N)
    line=$(timeout 30 "$game" --prefs "$work/prefs.txt" --start-times 2>&1 >/dev/null | with_launch "$launch" || true)
    [[ -n "$line" ]] && starts+=("$line")
    if [[ -x "$bare" ]]; then
      # The renderer the game chose (SDL's software one on a machine without a graphics
      # card), so that bare-start makes the same.
      bare_env=()
      if [[ "$line" == *'"renderer": "software"'* ]]; then
        bare_env=(SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0)
      fi
      launch=$(date +%s%N)
      line=$(timeout 30 env "${bare_env[@]}" "$bare" 2>/dev/null | with_launch "$launch" || true)
      [[ -n "$line" ]] && bares+=("$line")
    fi
  done

  # The resident memory peak while every scene is shown (bench/every_scene.sim), read from
  # the kernel once the script has ended: the frames stop (the game waits at its last
  # scene). Of it, what the graphics driver's own code takes: with Xvfb that is Mesa's
  # software renderer and its LLVM, which a machine with a GPU does not load.
  pf="$work/memory.probe"
  BENCH_PROBE_FILE="$pf" LD_PRELOAD="$probe" "$game" --prefs "$work/prefs.txt" --fast --script "$root/bench/every_scene.sim" \
    >/dev/null 2>&1 &
  pid=$!
  rss="" driver=""
  if wait_presents "$pf" 100 60; then
    last=$(presents "$pf") still=0
    for ((i = 0; i < 3000 && still < 20; i++)); do  # up to 5 minutes, for 2 s without a frame
      sleep 0.1
      now=$(presents "$pf")
      if ((now == last)); then still=$((still + 1)); else still=0; last=$now; fi
    done
    if ((still >= 20)); then
      rss=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
      driver=$(awk '/^[0-9a-f]+-[0-9a-f]+ / {name = $6} /^Rss:/ && name ~ /(libLLVM|_dri\.so|libgallium)/ {kb += $2}
                    END {print kb + 0}' "/proc/$pid/smaps" 2>/dev/null || true)
    fi
  fi
  stop "$pid"

  # Idle: at the main menu, once nothing has been drawn for 2 s (the menu's greeting
  # animation ends after a few seconds), 10 s of CPU time, frames drawn and wakeups (the
  # context switches of every thread: each is a time the kernel ran one again), with the
  # sound on and then with it switched off. Prints the figures as JSON fields named with
  # the prefix $2, or nothing when the menu never went still.
  switches() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^(non)?voluntary_ctxt_switches:/ {n += $2} END {print n + 0}'; }
  idle_run() {
    local prefs=$1 prefix=$2 pf="$work/idle-$2.probe"
    BENCH_PROBE_FILE="$pf" LD_PRELOAD="$probe" "$game" --prefs "$prefs" >/dev/null 2>&1 &
    local pid=$! still=0 last now i t0 t1 f0 f1 c0 c1 w0 w1
    if wait_presents "$pf" 1 30; then
      last=$(presents "$pf")
      for ((i = 0; i < 300 && still < 20; i++)); do  # up to 30 s for 2 s without a frame
        sleep 0.1
        now=$(presents "$pf")
        if ((now == last)); then still=$((still + 1)); else still=0; last=$now; fi
      done
      if ((still >= 20)); then
        t0=$(date +%s%N) f0=$(presents "$pf") c0=$(awk '{print $14 + $15}' "/proc/$pid/stat") w0=$(switches "$pid")
        sleep 10
        t1=$(date +%s%N) f1=$(presents "$pf") c1=$(awk '{print $14 + $15}' "/proc/$pid/stat") w1=$(switches "$pid")
        printf ', "%sseconds": %s, "%scpu_ticks": %s, "%sframes": %s, "%swakeups": %s' \
          "$prefix" "$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.2f", (b - a) / 1e9 }')" "$prefix" "$((c1 - c0))" \
          "$prefix" "$((f1 - f0))" "$prefix" "$((w1 - w0))"
      fi
    fi
    stop "$pid"
  }
  idle_on=$(idle_run "$work/prefs.txt" idle_)
  printf '{"Music": "no"}\n' >"$work/prefs-off.txt"
  idle_off=$(idle_run "$work/prefs-off.txt" idle_off_)

  {
    printf '{"starts": [%s]' "$(IFS=,; echo "${starts[*]}")"
    printf ', "bare_starts": [%s]' "$(IFS=,; echo "${bares[*]}")"
    [[ -n "$rss" ]] && printf ', "rss_peak_kb": %s' "$rss"
    [[ -n "$driver" ]] && printf ', "rss_graphics_driver_kb": %s' "$driver"
    printf '%s%s, "clock_ticks_per_second": %s' "$idle_on" "$idle_off" "$(getconf CLK_TCK)"
    printf '}\n'
  } >"$out"
  exit 0
fi

# ---- the drawing figures, run inside a display server (see measure_drawing below)
if [[ "${1:-}" == "--drawing-inner" ]]; then
  game=$2 probe=$3 out=$4 work=$5
  export SDL_AUDIODRIVER=dummy
  stop() { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }
  # The drag: in the first fruit level an apple is picked up after 2 s and carried round
  # in circles, a move every frame, for 11 s without being let go.
  awk 'BEGIN { print "wait 2"; print "press -2.2 3"
               for (f = 0; f < 660; f++) { a = 2 * 3.14159265 * f / 150
                 printf "move %.3f %.3f\nframes 1\n", -2.2 + 2.5 * sin(a), 1 + 2 * cos(a) } }' >"$work/drag.sim"
  # Of a run's frames (bench/frame_probe.c), those from 3 s to 11 s after the first:
  # the whole process's CPU over that time as a share of one core, and the frames' busy
  # times (the frame's own work, waiting left out).
  drag_figures() {
    awk -v mode="$2" 'NR == 1 { t0 = $1 }
      $1 >= t0 + 3e9 && $1 <= t0 + 11e9 { if (!n) { r0 = $1; c0 = $2 } r1 = $1; c1 = $2; busy[n++] = $3 / 1e6 }
      END {
        if (n < 2 || r1 <= r0) exit 1
        for (i = 1; i < n; i++) for (j = i; j > 0 && busy[j - 1] > busy[j]; j--) { t = busy[j]; busy[j] = busy[j - 1]; busy[j - 1] = t }
        p99 = busy[int(0.99 * (n - 1) + 0.5)]; med = busy[int((n - 1) / 2)]
        printf "{\"mode\": \"%s\", \"cpu_percent\": %.2f, \"frame_p99_ms\": %.3f, \"frame_median_ms\": %.3f, \"frames_per_second\": %.1f}",
          mode, (c1 - c0) / (r1 - r0) * 100, p99, med, (n - 1) / ((r1 - r0) / 1e9)
      }' "$1"
  }
  # In turns, drawing what changed and drawing whole (--full-redraw), three runs each:
  # the drag, and the main menu's first 5 s (the CPU time from the kernel at 5 s).
  drags=() menus=()
  for run in 1 2 3; do
    for mode in parts whole; do
      flag=()
      [[ "$mode" == whole ]] && flag=(--full-redraw)
      frames="$work/frames-$mode-$run.txt"
      rm -f "$frames"
      BENCH_FRAMES_FILE="$frames" LD_PRELOAD="$probe" "$game" --prefs "$work/prefs.txt" --size 1280x720 \
        --scene fruit_1 --script "$work/drag.sim" "${flag[@]}" >/dev/null 2>&1 &
      pid=$!
      sleep 14.5
      stop "$pid"  # SDL turns the signal into a quit: the probe writes its file at the exit
      if [[ -s "$frames" ]] && line=$(drag_figures "$frames" "$mode"); then drags+=("$line"); fi

      "$game" --prefs "$work/prefs.txt" --size 1280x720 "${flag[@]}" >/dev/null 2>&1 &
      pid=$!
      sleep 5
      ticks=$(awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null || true)
      stop "$pid"
      [[ -n "$ticks" ]] && menus+=("{\"mode\": \"$mode\", \"cpu_seconds\": $(awk -v t="$ticks" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.2f", t / hz }')}")
    done
  done
  printf '{"drag": [%s], "menu": [%s]}\n' "$(IFS=,; echo "${drags[*]}")" "$(IFS=,; echo "${menus[*]}")" >"$out"
  exit 0
fi

markdown=()
while (($#)); do
  case "$1" in
    --markdown) markdown=(--markdown) ;;
    -h | --help) awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "${BASH_SOURCE[0]}"; exit 0 ;;
    *) echo "bench: unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
  shift
done

"$root/scripts/install-deps.sh"
build="${BUILD_DIR:-build}"
[[ "$build" = /* ]] || build="$root/$build"
echo "bench: building in $build" >&2
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
build_type=$(awk -F= '/^CMAKE_BUILD_TYPE:/ {print $2}' "$build/CMakeCache.txt")
targets=(game-bench bench-report game-sim)
available=$(ninja -C "$build" -t targets all 2>/dev/null | cut -d: -f1 || true)
if ! grep -qx "game-bench" <<<"$available"; then
  echo "bench: game-bench is not part of the build (is Google Benchmark, libbenchmark-dev, installed?)" >&2
  exit 1
fi
for t in present-probe frame-probe bare-start little-sorters game_assets; do  # the desktop game's, when it builds
  if grep -qx "$t" <<<"$available"; then targets+=("$t"); fi
done
cmake --build "$build" --target "${targets[@]}" >&2
out="$build/bench-results"
rm -rf "$out"
mkdir -p "$out"

machine=$(lscpu 2>/dev/null | awk -F: '/^Model name/ {gsub(/^ +/, "", $2); print $2; exit}')
cores=$(nproc)
load=$(awk '{print $1}' /proc/loadavg 2>/dev/null || echo "?")
title="Measured $(date -u +%Y-%m-%d) on ${machine:-an unknown CPU} (${cores} cores, load average ${load} at the start), ${build_type:-default} build"

# ---- game-bench
echo "bench: game-bench (a minute or two)" >&2
"$build/game-bench" --benchmark_out="$out/game-bench.json" --benchmark_out_format=json >"$out/game-bench.txt" 2>&1 ||
  echo "bench: game-bench failed (see $out/game-bench.txt)" >&2

# ---- the whole game in game-sim
echo "bench: the whole game in game-sim" >&2
sim_status=0
t0=$(date +%s%N)
"$build/game-sim" --seed 42 "$root/bench/whole_game.sim" >"$out/whole_game.jsonl" 2>"$out/whole_game.err" || sim_status=$?
t1=$(date +%s%N)
sim_seconds=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.6f", (b - a) / 1e9 }')

# ---- the desktop game, and its drawing, each run inside a display server
# Runs `scripts/bench.sh --KIND-inner GAME PROBE OUT WORK EXTRA...` under Xvfb and prints
# what it wrote to OUT, or why there is nothing: KIND names the run, PROBE the frame
# probe it loads into the game.
under_xvfb() {
  local kind=$1 probe="$build/$2" game="$build/little-sorters"
  shift 2
  if [[ ! -x "$game" ]]; then echo '{"missing": "the desktop game is not built (SDL2 missing?)"}'; return; fi
  if [[ ! -f "$probe" ]]; then echo '{"missing": "the frame probe is not built (Linux only)"}'; return; fi
  if ! command -v xvfb-run >/dev/null; then echo '{"missing": "no xvfb-run (Debian package xvfb)"}'; return; fi
  [[ -f "$build/assets/atlas.json" ]] || { echo '{"missing": "no assets (the asset tools were not built)"}'; return; }
  local work
  work=$(mktemp -d)
  xvfb-run -a -s "-screen 0 1280x800x24" "$root/scripts/bench.sh" "--$kind-inner" "$game" "$probe" "$work/$kind.json" \
    "$work" "$@" >&2 || true
  if [[ -s "$work/$kind.json" ]]; then cat "$work/$kind.json"; else echo "{\"missing\": \"the $kind run failed\"}"; fi
  rm -rf "$work"
}
echo "bench: the desktop game under Xvfb (about a minute)" >&2
under_xvfb desktop libpresent-probe.so "$build/bare-start" >"$out/desktop.json"
# A drag and the main menu, next to --full-redraw.
echo "bench: the desktop game's drawing under Xvfb (about two minutes)" >&2
under_xvfb drawing libframe-probe.so >"$out/drawing.json"

# ---- the web build
web="${WEB_BUILD_DIR:-$root/build-web}"
[[ "$web" = /* ]] || web="$root/$web"
if [[ ! -f "$web/site/index.html" ]]; then
  echo '{"missing": "not built (scripts/build-web.sh)"}' >"$out/web.json"
elif ! command -v node >/dev/null; then
  echo '{"missing": "no node to measure it with"}' >"$out/web.json"
else
  echo "bench: the web build in headless Chromium" >&2
  cache="${LITTLE_SORTERS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/little-sorters}/web"
  WEB_NODE_MODULES="$cache/node/node_modules" node "$root/bench/web_measure.mjs" "$web/site" >"$out/web.json" 2>"$out/web.err" ||
    echo "{\"missing\": \"the measurement failed (see $out/web.err)\"}" >"$out/web.json"
fi

# ---- the web build as a mid-range phone meets it: its network and CPU, the project's server
measure_web_phone() {
  if [[ ! -f "$web/site/index.html" ]]; then echo '{"missing": "not built (scripts/build-web.sh)"}'; return; fi
  if ! command -v node >/dev/null; then echo '{"missing": "no node to measure it with"}'; return; fi
  local measured
  if measured=$(WEB_NODE_MODULES="$cache/node/node_modules" node "$root/bench/web_phone_measure.mjs" "$web/site" \
    2>"$out/web_phone.err"); then
    echo "$measured"
  else
    echo "{\"missing\": \"the measurement failed (see $out/web_phone.err)\"}"
  fi
}
echo "bench: the web build as a phone (1.6 Mbit/s, 150 ms round trip, CPU 4x slower; a minute or two)" >&2
cache="${LITTLE_SORTERS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/little-sorters}/web"
measure_web_phone >"$out/web_phone.json"

"$build/bench-report" "${markdown[@]}" --title "$title" --bench "$out/game-bench.json" \
  --sim-events "$out/whole_game.jsonl" --sim-seconds "$sim_seconds" --sim-status "$sim_status" \
  --desktop "$out/desktop.json" --drawing "$out/drawing.json" --web "$out/web.json" --web-phone "$out/web_phone.json" |
  tee "$out/table.txt"
