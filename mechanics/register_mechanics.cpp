#include "mechanics/register_mechanics.h"

#include "engine/registry.h"

namespace game {

void registerMechanics(engine::Registry& registry) { (void)registry; }

}  // namespace game
