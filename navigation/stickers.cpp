/*
 * Keeps each award as one preference that moves from unset to "new" to "yes"; award and awardStar
 * make the first step, show the second.
 */
#include "navigation/stickers.h"

namespace game::stickers {

namespace {

void give(engine::World& world, const std::string& k) {
  if (!world.preference(k).empty()) return;
  world.setPreference(k, kNew);
}

}  // namespace

std::string key(std::string_view button) { return "Sticker." + std::string(button); }

// Button "a" and level 3 give "Star.a.3".
std::string starKey(std::string_view button, std::size_t level) {
  return "Star." + std::string(button) + "." + std::to_string(level);
}

void award(engine::World& world, std::string_view button) { give(world, key(button)); }

void awardStar(engine::World& world, std::string_view button, std::size_t level) {
  give(world, starKey(button, level));
}

Found show(engine::World& world, const std::string& key) {
  const std::string state = world.preference(key);
  if (state.empty()) return Found::NotWon;
  // Any stored value other than "new" counts as already shown and is left alone.
  if (state != kNew) return Found::Shown;
  world.setPreference(key, kShown);
  return Found::New;
}

}  // namespace game::stickers
