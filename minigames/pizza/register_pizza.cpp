#include "minigames/pizza/register_pizza.h"

#include "engine/registry.h"

namespace game {

void registerPizza(engine::Registry& registry) { (void)registry; }

}  // namespace game
