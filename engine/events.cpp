#include "engine/events.h"

namespace engine {

std::string toJsonLine(const Event& event) {
  nlohmann::ordered_json j;
  j["frame"] = event.frame;
  // Game seconds, rounded to microseconds so that lines compare across runs.
  j["t"] = std::round(event.time * 1e6) / 1e6;
  j["event"] = event.type;
  for (const auto& [k, v] : event.fields.items()) j[k] = v;
  // Text from scripts or preferences may hold bytes that are not UTF-8: replace them
  // rather than fail.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace engine
