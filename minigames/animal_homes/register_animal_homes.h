// Names the behaviour classes of this mini-game to the registry.
#pragma once

namespace engine {
class Registry;
}

namespace game {
void registerAnimalHomes(engine::Registry& registry);
}  // namespace game
