// Preferences kept in memory only: for tests, and for a game that has nowhere to store them.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/services.h"

namespace platform {

class MemoryPreferences final : public engine::PreferenceStore {
 public:
  [[nodiscard]] std::string get(std::string_view key) const override;
  void set(std::string_view key, std::string_view value) override;

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace platform
