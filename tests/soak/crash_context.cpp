/*
 * Keeps a soak's position in file-level state and prints it once when the process is about to die.
 * installCrashContext stores the run's constants and then hooks the ways to die; beginEvent and
 * noteEvent keep the current event and a ring of recent lines up to date. Whichever hook fires
 * first reaches printContext, which reads that state back and adds a replay command.
 */
#include "crash_context.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#define SOAK_HAS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_HAS_ASAN 1
#endif
#endif

#ifdef SOAK_HAS_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

namespace soak {

namespace {

constexpr int kRing = 24;
constexpr std::size_t kLine = 200;

std::uint64_t g_seed = 0;
long long g_total = 0;
char g_replayArgs[kLine] = "";
std::atomic<long long> g_event{-1};
std::atomic<long long> g_eventStartMs{0};  // 0: not timing
double g_timeout = 0;
char g_ring[kRing][kLine];
long long g_ringEvent[kRing];
std::atomic<long long> g_noted{0};
std::atomic<bool> g_printed{false};

long long nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Loops because write may take only part of the text; an error ends it quietly, as there is
// nowhere left to report to.
void say(const char* text) noexcept {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = ::write(2, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<std::size_t>(n);
  }
}

#ifdef SOAK_HAS_ASAN
void deathCallback() { printContext("sanitizer report"); }
#endif

// Restoring the default action and raising again makes the process die of the same signal, so a
// waiting parent sees a signal death.
void onSignal(int sig) {
  char why[64];
  std::snprintf(why, sizeof why, "signal %d", sig);
  printContext(why);
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

// The abort raises SIGABRT and so enters onSignal, but g_printed is already set and nothing prints
// twice.
void onTerminate() {
  printContext("std::terminate (an exception escaped)");
  std::abort();
}

}  // namespace

void installCrashContext(std::uint64_t seed, long long totalEvents, double eventTimeoutSeconds,
                         const std::string& replayArgs) {
  g_seed = seed;
  g_total = totalEvents;
  g_timeout = eventTimeoutSeconds;
  std::snprintf(g_replayArgs, sizeof g_replayArgs, "%s", replayArgs.c_str());
#ifdef SOAK_HAS_ASAN
  __sanitizer_set_death_callback(&deathCallback);
#else
  // Without AddressSanitizer nobody else reports a bad access: say where we were.
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) ::signal(sig, &onSignal);
#endif
  ::signal(SIGABRT, &onSignal);  // failed assertions
  std::set_terminate(&onTerminate);
  if (eventTimeoutSeconds > 0) {
    std::thread([] {
      for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        const long long start = g_eventStartMs.load();
        // With a limit of 2 s an event is ended once it is over 2000 ms old, noticed at the next
        // 250 ms poll.
        if (start != 0 && static_cast<double>(nowMs() - start) > g_timeout * 1000.0) {
          char why[96];
          std::snprintf(why, sizeof why, "hang: one event ran for more than %g s", g_timeout);
          printContext(why);
          ::_exit(kExitHang);
        }
      }
    }).detach();
  }
}

void beginEvent(long long n) noexcept {
  g_event.store(n);
  g_eventStartMs.store(nowMs());
}

void pauseWatchdog() noexcept { g_eventStartMs.store(0); }

void noteEvent(long long n, const std::string& what) noexcept {
  // A later note on the same event replaces the earlier one (details are added as they
  // are drawn).
  long long k = g_noted.load();
  // With 5 lines noted, slot 4 is the newest: if it belongs to event n it is rewritten, otherwise
  // slot 5 is taken and the count becomes 6.
  if (k == 0 || g_ringEvent[static_cast<int>((k - 1) % kRing)] != n) k = g_noted.fetch_add(1);
  else --k;
  const int slot = static_cast<int>(k % kRing);
  g_ringEvent[slot] = n;
  std::snprintf(g_ring[slot], kLine, "%s", what.c_str());
}

void printContext(const char* why) noexcept {
  if (g_printed.exchange(true)) return;  // once, whoever comes first
  char line[512];
  const long long n = g_event.load();
  std::snprintf(line, sizeof line, "\nmonkey-soak FAILED: %s\n  seed %llu, event %lld of %lld\n  last events:\n", why,
                static_cast<unsigned long long>(g_seed), n, g_total);
  say(line);
  const long long noted = g_noted.load();
  for (long long k = std::max(0LL, noted - kRing); k < noted; ++k) {
    const int slot = static_cast<int>(k % kRing);
    std::snprintf(line, sizeof line, "    #%lld %s\n", g_ringEvent[slot], g_ring[slot]);
    say(line);
  }
  // Events count from 0, so failing in event 100 needs 101 events to replay, with printing from
  // event 76.
  std::snprintf(line, sizeof line,
                "  replay: monkey-soak --seed %llu --events %lld --replay-from %lld%s%s\n",
                static_cast<unsigned long long>(g_seed), n + 1, std::max(0LL, n - kRing), g_replayArgs[0] ? " " : "",
                g_replayArgs);
  say(line);
}

}  // namespace soak
