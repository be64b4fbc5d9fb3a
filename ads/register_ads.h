// Names the behaviour classes of this folder to the registry.
#pragma once

namespace engine {
class Registry;
}

namespace game {
void registerAds(engine::Registry& registry);
}  // namespace game
