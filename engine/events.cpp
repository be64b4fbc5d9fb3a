#include "engine/events.h"

namespace engine {

std::string toJsonLine(const Event& event) {
  nlohmann::ordered_json j;
  j["frame"] = event.frame;
  // Game seconds, rounded to microseconds so that lines compare across runs.
  j["t"] = std::round(event.time * 1e6) / 1e6;
  j["event"] = event.type;
  for (const auto& [k, v] : event.fields.items()) j[k] = v;
  return j.dump();
}

}  // namespace engine
