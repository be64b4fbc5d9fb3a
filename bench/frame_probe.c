/* Records the frames a desktop game presents, for scripts/bench.sh's drawing figures.
 * Loaded into the game with LD_PRELOAD, it wraps SDL_RenderPresent and the calls the
 * game waits in (SDL_Delay, SDL_WaitEvent, SDL_WaitEventTimeout) and, when the game
 * exits, writes one line per presented frame to the file that BENCH_FRAMES_FILE names:
 *
 *   REALTIME_NS CPU_NS BUSY_NS
 *
 * the CLOCK_REALTIME time once the frame was presented, the whole process's CPU time
 * then (every thread), and the frame's busy time: the wall-clock time since the frame
 * before it was presented, less the time spent waiting in those calls (a wait inside
 * SDL_RenderPresent itself, as SDL's own pacing of a software renderer, counts as busy:
 * the figure errs long). The frames are kept in memory until then, so a frame costs no
 * system call. Without BENCH_FRAMES_FILE the probe only passes the calls on. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

enum { kMostFrames = 1 << 17 };

typedef void (*PresentFn)(void*);
typedef void (*DelayFn)(uint32_t);
typedef int (*WaitFn)(void*);
typedef int (*WaitTimeoutFn)(void*, int);

struct Frame {
  unsigned long long realtime, cpu, busy;
};

static struct Frame* frames;
static size_t count;
static int recording = -1; /* -1: not yet known */
static unsigned long long last_present; /* CLOCK_MONOTONIC, 0 before the first frame */
static unsigned long long waited;       /* since then */

static unsigned long long now_ns(clockid_t clock) {
  struct timespec t;
  clock_gettime(clock, &t);
  return (unsigned long long)t.tv_sec * 1000000000ull + (unsigned long long)t.tv_nsec;
}

static void write_frames(void) {
  const char* path = getenv("BENCH_FRAMES_FILE");
  FILE* out = path ? fopen(path, "w") : NULL;
  if (!out) return;
  for (size_t i = 0; i < count; ++i) fprintf(out, "%llu %llu %llu\n", frames[i].realtime, frames[i].cpu, frames[i].busy);
  fclose(out);
}

static int is_recording(void) {
  if (recording < 0) {
    const char* path = getenv("BENCH_FRAMES_FILE");
    frames = path && *path ? malloc(sizeof *frames * kMostFrames) : NULL;
    recording = frames != NULL;
    if (recording) atexit(write_frames);
  }
  return recording;
}

static void* next(const char* name) { return dlsym(RTLD_NEXT, name); }

void SDL_RenderPresent(void* renderer) {
  static PresentFn real;
  if (!real) real = (PresentFn)next("SDL_RenderPresent");
  if (real) real(renderer);
  if (!is_recording()) return;
  const unsigned long long mono = now_ns(CLOCK_MONOTONIC);
  if (last_present && count < kMostFrames) {
    const unsigned long long span = mono - last_present;
    frames[count].realtime = now_ns(CLOCK_REALTIME);
    frames[count].cpu = now_ns(CLOCK_PROCESS_CPUTIME_ID);
    frames[count].busy = span > waited ? span - waited : 0;
    ++count;
  }
  last_present = mono;
  waited = 0;
}

/* Runs a waiting call, counting the time it took as waited. */
#define TIMED(call)                                       \
  do {                                                    \
    const unsigned long long start = now_ns(CLOCK_MONOTONIC); \
    call;                                                 \
    waited += now_ns(CLOCK_MONOTONIC) - start;            \
  } while (0)

void SDL_Delay(uint32_t ms) {
  static DelayFn real;
  if (!real) real = (DelayFn)next("SDL_Delay");
  if (real) TIMED(real(ms));
}

int SDL_WaitEvent(void* event) {
  static WaitFn real;
  if (!real) real = (WaitFn)next("SDL_WaitEvent");
  int r = 0;
  if (real) TIMED(r = real(event));
  return r;
}

int SDL_WaitEventTimeout(void* event, int timeout) {
  static WaitTimeoutFn real;
  if (!real) real = (WaitTimeoutFn)next("SDL_WaitEventTimeout");
  int r = 0;
  if (real) TIMED(r = real(event, timeout));
  return r;
}
