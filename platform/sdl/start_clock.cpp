/*
 * Collects the ends of named phases as milliseconds since construction, sorted by time as they
 * come in, and writes them out as one JSON object. Names are written as they are, so they must
 * need no escaping.
 */
#include "platform/sdl/start_clock.h"

#include <cstdio>

namespace desktop {

StartClock::StartClock()
    : begin_(std::chrono::steady_clock::now()),
      beginRealtimeNs_(std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count()) {}

void StartClock::markAt(const char* phase, std::chrono::steady_clock::time_point when) {
  if (marked(phase)) return;
  const double ms = std::chrono::duration<double, std::milli>(when - begin_).count();
  // Searched from the back, as a phase may be handed in late: with 10 and 30 stored, 20 goes
  // between them. Equal times keep the order of marking.
  auto at = phases_.end();
  while (at != phases_.begin() && (at - 1)->ms > ms) --at;
  phases_.insert(at, {phase, ms});
}

bool StartClock::marked(const char* phase) const {
  for (const auto& p : phases_)
    if (p.name == phase) return true;
  return false;
}

std::string StartClock::json() const {
  std::string out = "{\"start_ms\": {";
  char number[32];
  for (std::size_t i = 0; i < phases_.size(); ++i) {
    std::snprintf(number, sizeof number, "%.2f", phases_[i].ms);
    out += (i ? ", \"" : "\"") + phases_[i].name + "\": " + number;
  }
  out += "}, \"main_realtime_ns\": " + std::to_string(beginRealtimeNs_);
  if (!renderer_.empty()) out += ", \"renderer\": \"" + renderer_ + "\"";
  out += "}";
  return out;
}

}  // namespace desktop
