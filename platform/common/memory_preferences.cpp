/*
 * Holds preferences in a map; an unknown key reads as an empty string, just like a stored empty
 * value.
 */
#include "platform/common/memory_preferences.h"

namespace platform {

std::string MemoryPreferences::get(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? std::string() : it->second;
}

void MemoryPreferences::set(std::string_view key, std::string_view value) {
  values_[std::string(key)] = std::string(value);
}

}  // namespace platform
