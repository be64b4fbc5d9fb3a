// What the script's `dump` prints of an object: its name, tag, parent, position, picture
// and every behaviour with its fields by name, references by the names of their objects.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>

#include "engine/game_object.h"
#include "engine/world.h"
#include "scripting/script.h"

namespace scripting {

// One object as `dump` shows it.
[[nodiscard]] nlohmann::json describeObject(engine::GameObject& o);
// The objects `dump` shows, in scene order: all without a selector; with `[K]` only that
// match; else every match.
[[nodiscard]] nlohmann::json describeObjects(engine::World& world, const std::optional<Selector>& s);

}  // namespace scripting
