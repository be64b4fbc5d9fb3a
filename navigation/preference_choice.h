// A button that sets one preference to one value (the ways of playing on the information
// screen: scanning off, step or automatic, its speed, less motion), and shows its mark
// while the preference holds that value. `isDefault` marks the choice that holds while
// the preference is not set (or set to a value no button offers).
#pragma once

#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/object_ref.h"
#include "engine/registry.h"

namespace game {

class PreferenceChoice final : public engine::Behaviour {
 public:
  [[nodiscard]] bool isButton() const noexcept override { return true; }
  std::string key;
  std::string value;
  bool isDefault = false;
  engine::ObjectRef mark;  // shown while this is the choice in force

  static void reflect(engine::Fields<PreferenceChoice>& f) {
    f.field("key", &PreferenceChoice::key)
        .field("value", &PreferenceChoice::value)
        .field("isDefault", &PreferenceChoice::isDefault)
        .field("mark", &PreferenceChoice::mark);
  }

  void onStart() override { showMark(); }
  void onClick() override;
  void onUpdate() override { showMark(); }

 private:
  void showMark();
};

}  // namespace game
