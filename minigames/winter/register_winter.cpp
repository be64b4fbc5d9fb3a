#include "minigames/winter/register_winter.h"

#include "engine/registry.h"

namespace game {

void registerWinter(engine::Registry& registry) { (void)registry; }

}  // namespace game
