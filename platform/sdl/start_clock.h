// How long the start takes, phase by phase, for `little-sorters --start-times`: the time
// since the program began at the end of each phase up to the first frame on the screen,
// so a slow start shows where it goes (our content, the atlas, the graphics driver).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace desktop {

class StartClock {
 public:
  StartClock();

  // Notes that a phase has just ended. Only the first mark of a name counts (a phase
  // that happens again later, such as a scene built again, is not part of the start).
  void mark(const char* phase) { markAt(phase, std::chrono::steady_clock::now()); }
  // The same for a phase that ended at `when` (on another thread: the clock itself is
  // used from one thread only).
  void markAt(const char* phase, std::chrono::steady_clock::time_point when);
  [[nodiscard]] bool marked(const char* phase) const;
  // The name of the SDL renderer the window draws with ("opengl", "software", ...).
  void setRenderer(std::string name) { renderer_ = std::move(name); }

  // One JSON line: {"start_ms": {"sdl_init": 12.5, ...}, "main_realtime_ns": N,
  // "renderer": "opengl"} (the renderer once it is known). The
  // phases in the order they ended, each the milliseconds since the clock was made;
  // main_realtime_ns is the wall clock (CLOCK_REALTIME) then, so a caller that noted
  // the time it launched the program sees the time spent before main as well.
  [[nodiscard]] std::string json() const;

 private:
  struct Phase {
    std::string name;
    double ms;
  };
  std::chrono::steady_clock::time_point begin_;
  std::int64_t beginRealtimeNs_;
  std::vector<Phase> phases_;
  std::string renderer_;
};

}  // namespace desktop
