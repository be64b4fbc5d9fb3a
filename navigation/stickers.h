// Stickers: one for each mini-game whose whole chain a child has finished. They are the
// only progress the game keeps, in the preferences (written as the sound switch is), under
// "Sticker.<chooser button>": "new" from the moment it is won until the chooser has shown
// it with its fanfare, "yes" after that.
#pragma once

#include <string>
#include <string_view>

#include "engine/world.h"

namespace game::stickers {

inline constexpr std::string_view kNew = "new";
inline constexpr std::string_view kShown = "yes";

// The preference that holds the sticker of the mini-game started by this chooser button.
[[nodiscard]] std::string key(std::string_view button);

// Gives the sticker when it has not been won yet ("new"); one already won stays as it is,
// so finishing a chain again writes nothing.
void award(engine::World& world, std::string_view button);

}  // namespace game::stickers
