// What the soak prints when it dies: its seed, the event it was in, the last events
// before it, and how to replay them. Filled as the soak runs; printed by a sanitizer's
// death callback, a fatal signal, std::terminate, or the watchdog that ends an event
// that runs too long (a hang).
#pragma once

#include <cstdint>
#include <string>

namespace soak {

inline constexpr int kExitCheckFailed = 2;
inline constexpr int kExitHang = 3;

// Installs the death callback, the signal handlers and the terminate handler; starts the
// watchdog thread when `eventTimeoutSeconds` is positive.
// `replayArgs` are the options a replay needs besides seed and events (content, checkpoints).
void installCrashContext(std::uint64_t seed, long long totalEvents, double eventTimeoutSeconds,
                         const std::string& replayArgs);

// Marks the start of event `n` (restarts the watchdog's clock).
void beginEvent(long long n) noexcept;
// Stops the watchdog's clock for long steps that are not events (start, end).
void pauseWatchdog() noexcept;
// Records what event `n` is, for the list of last events; noting the same event again
// replaces its line.
void noteEvent(long long n, const std::string& what) noexcept;
// Prints the context (seed, event, last events, replay command) to stderr.
void printContext(const char* why) noexcept;

}  // namespace soak
