#include "navigation/register_navigation.h"

#include "engine/registry.h"

namespace game {

void registerNavigation(engine::Registry& registry) { (void)registry; }

}  // namespace game
