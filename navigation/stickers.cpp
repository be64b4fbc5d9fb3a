/*
 * Stores a won sticker as a preference, at most once per button while that preference stays
 * non-empty.
 */
#include "navigation/stickers.h"

namespace game::stickers {

std::string key(std::string_view button) { return "Sticker." + std::string(button); }

void award(engine::World& world, std::string_view button) {
  const std::string k = key(button);
  // Overwriting "yes" with "new" would make an old sticker count as freshly won.
  if (!world.preference(k).empty()) return;
  world.setPreference(k, kNew);
}

}  // namespace game::stickers
