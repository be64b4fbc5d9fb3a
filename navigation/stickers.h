// Stickers and stars: a sticker for each mini-game whose whole chain a child has
// finished, a star for each level of a chain finished. They are the only progress the
// game keeps, in the preferences (written as the sound switch is): a sticker under
// "Sticker.<chooser button>", the star of level N under "Star.<chooser button>.<N>".
// Each is "new" from the moment it is won until the chooser has shown it with its
// fanfare or sparkle, "yes" after that. One key per star, like the stickers: each star
// has its own new-or-shown state, so exactly the new ones sparkle, and finishing a level
// again writes nothing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/world.h"

namespace game::stickers {

inline constexpr std::string_view kNew = "new";
inline constexpr std::string_view kShown = "yes";

// The preference that holds the sticker of the mini-game started by this chooser button.
[[nodiscard]] std::string key(std::string_view button);

// The preference that holds the star of level `level` (counted from 1) of that chain.
[[nodiscard]] std::string starKey(std::string_view button, std::size_t level);

// Gives the sticker when it has not been won yet ("new"); one already won stays as it is,
// so finishing a chain again writes nothing.
void award(engine::World& world, std::string_view button);

// Gives the star of that level the same way.
void awardStar(engine::World& world, std::string_view button, std::size_t level);

// What the chooser finds under a sticker's or a star's key.
enum class Found {
  NotWon,
  New,    // won since the chooser last showed it: now marked as shown
  Shown,  // shown before
};

// Reads the key for showing it; a new one is marked as shown at once, so it is new only
// once even if what the chooser shows with it then fails.
[[nodiscard]] Found show(engine::World& world, const std::string& key);

}  // namespace game::stickers
