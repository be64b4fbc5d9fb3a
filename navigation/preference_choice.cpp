#include "navigation/preference_choice.h"

#include "engine/game_object.h"
#include "engine/world.h"

namespace game {

void PreferenceChoice::onClick() { world().setPreference(key, value); }

void PreferenceChoice::showMark() {
  engine::GameObject* m = world().find(mark);
  if (!m) return;
  const std::string now = world().preference(key);
  bool chosen = now == value;
  if (!chosen && isDefault) {
    // Another button of the same key offering the value now set makes this one not the choice.
    chosen = true;
    for (engine::GameObject* o : world().objects())
      for (const auto& b : o->behaviours())
        if (const auto* other = dynamic_cast<const PreferenceChoice*>(b.get());
            other && other != this && other->key == key && other->value == now)
          chosen = false;
  }
  if (m->activeSelf() != chosen) world().setActive(*m, chosen);
}

}  // namespace game
