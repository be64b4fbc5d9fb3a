#include "minigames/toys/register_toys.h"

#include "engine/registry.h"

namespace game {

void registerToys(engine::Registry& registry) { (void)registry; }

}  // namespace game
