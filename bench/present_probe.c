/* Counts the frames a desktop game presents, for scripts/bench.sh. Loaded into the game
 * with LD_PRELOAD, it wraps SDL_RenderPresent and keeps a line of text up to date in the
 * file that BENCH_PROBE_FILE names:
 *
 *   presents N first_present_ns T
 *
 * N is the number of frames presented so far and T the CLOCK_REALTIME time, in
 * nanoseconds, at which the first one had been presented (0 before it). The file is
 * mapped into memory, so a frame costs no system call and a reader sees the count while
 * the game runs. Without BENCH_PROBE_FILE the probe only passes the calls on. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

enum { kLineBytes = 64 };

typedef void (*PresentFn)(void*);

static PresentFn real_present;
static char* line;  /* the mapped file, kLineBytes long, or NULL */
static unsigned long long presents;
static unsigned long long first_ns;

static void open_line(void) {
  const char* path = getenv("BENCH_PROBE_FILE");
  if (!path || !*path) return;
  int fd = open(path, O_RDWR | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  if (ftruncate(fd, kLineBytes) == 0) {
    void* p = mmap(NULL, kLineBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p != MAP_FAILED) line = p;
  }
  close(fd);
}

static void write_line(void) {
  char text[kLineBytes];
  int n = snprintf(text, sizeof text, "presents %llu first_present_ns %llu", presents, first_ns);
  if (n < 0 || n >= kLineBytes) return;
  memset(text + n, ' ', (size_t)(kLineBytes - 1 - n));
  text[kLineBytes - 1] = '\n';
  memcpy(line, text, kLineBytes);
}

void SDL_RenderPresent(void* renderer) {
  if (!real_present) {
    real_present = (PresentFn)dlsym(RTLD_NEXT, "SDL_RenderPresent");
    open_line();
  }
  if (real_present) real_present(renderer);
  ++presents;
  if (presents == 1) {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    first_ns = (unsigned long long)now.tv_sec * 1000000000ull + (unsigned long long)now.tv_nsec;
  }
  if (line) write_line();
}
