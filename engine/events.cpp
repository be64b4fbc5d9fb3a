#include "engine/events.h"

#include <cmath>

namespace engine {

std::string toJsonLine(const Event& event) {
  // Text from scripts or preferences may hold bytes that are not UTF-8: replace them
  // rather than fail.
  const auto text = [](const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  };
  // "frame", "t" and "event" come first, in that order, then the fields by name; a field
  // of one of those names takes its value's place. The line is written out directly, not
  // through a JSON object that keeps its keys in order: that second kind of JSON value
  // would be a second copy of the JSON library's code in the program.
  std::string frame = text(event.frame);
  // Game seconds, rounded to microseconds so that lines compare across runs.
  std::string time = text(std::round(event.time * 1e6) / 1e6);
  std::string type = text(event.type);
  std::string fields;
  for (const auto& field : event.fields.items()) {
    const std::string& key = field.key();
    if (key == "frame") {
      frame = text(field.value());
    } else if (key == "t") {
      time = text(field.value());
    } else if (key == "event") {
      type = text(field.value());
    } else {
      fields += ',';
      fields += text(key);
      fields += ':';
      fields += text(field.value());
    }
  }
  return "{\"frame\":" + frame + ",\"t\":" + time + ",\"event\":" + type + fields + '}';
}

}  // namespace engine
