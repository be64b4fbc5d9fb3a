// What happened in the game, as one record per event: the same objects that game-sim
// prints and the web page keeps for its tests.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace engine {

struct Event {
  std::string type;       // "scene", "sound", "pause", "spawn", "log", "pref", "open_url", "ad", "anim",
                          // "hint", "language"
  nlohmann::json fields;  // the event's own fields
  long long frame = 0;
  double time = 0;
};

class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void emit(const Event& event) = 0;
};

// Formats an event as one JSON line: {"frame":..,"t":..,"event":..,...}.
[[nodiscard]] std::string toJsonLine(const Event& event);

}  // namespace engine
