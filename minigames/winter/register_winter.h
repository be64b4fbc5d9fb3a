// Names the behaviour classes of this mini-game to the registry.
#pragma once

namespace engine {
class Registry;
}

namespace game {
void registerWinter(engine::Registry& registry);
}  // namespace game
