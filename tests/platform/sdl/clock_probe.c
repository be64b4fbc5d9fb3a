/* A hostile clock for the desktop game's frame loop. Loaded with LD_PRELOAD, it wraps
 * SDL's performance counter as CLOCK_PROBE says:
 *
 *   backward   every reading is 10 ms before the one before it
 *   huge       every reading is a day after the one before it
 *   zero       every reading is the same
 *   nonfinite  the counter runs on, but its frequency is 0 (every interval divides by 0)
 *
 * Without CLOCK_PROBE the calls are only passed on. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

typedef uint64_t (*CounterFn)(void);

static CounterFn real_fn(const char* name) { return (CounterFn)dlsym(RTLD_NEXT, name); }

static const char* mode(void) {
  const char* m = getenv("CLOCK_PROBE");
  return m ? m : "";
}

uint64_t SDL_GetPerformanceFrequency(void) {
  static CounterFn real;
  if (!real) real = real_fn("SDL_GetPerformanceFrequency");
  if (strcmp(mode(), "nonfinite") == 0) return 0;
  return real ? real() : 1000000000u;
}

uint64_t SDL_GetPerformanceCounter(void) {
  static CounterFn real;
  static uint64_t last;
  if (!real) real = real_fn("SDL_GetPerformanceCounter");
  const uint64_t now = real ? real() : 0;
  const uint64_t frequency = SDL_GetPerformanceFrequency();
  const char* m = mode();
  if (last == 0) {
    last = now;
  } else if (strcmp(m, "backward") == 0) {
    last -= (frequency ? frequency : 1000000000u) / 100;
  } else if (strcmp(m, "huge") == 0) {
    last += (frequency ? frequency : 1000000000u) * 86400u;
  } else if (strcmp(m, "zero") != 0) {
    last = now;
  }
  return last;
}
