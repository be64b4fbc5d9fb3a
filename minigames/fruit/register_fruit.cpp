#include "minigames/fruit/register_fruit.h"

#include "engine/registry.h"

namespace game {

void registerFruit(engine::Registry& registry) { (void)registry; }

}  // namespace game
