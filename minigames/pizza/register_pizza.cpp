/*
 * Enters the ingredient rules and pizza level controllers in the registry by name.
 */
#include "minigames/pizza/register_pizza.h"

#include "engine/registry.h"
#include "minigames/pizza/ingredient_rules.h"
#include "minigames/pizza/pizza_controllers.h"

namespace game {

void registerPizza(engine::Registry& registry) {
  registry.add<PizzaOne>("PizzaOne");
  registry.add<PizzaTwo>("PizzaTwo");
  registry.add<PizzaThree>("PizzaThree");
  registry.add<PizzaFour>("PizzaFour");
  // The three controllers test the same four flags and differ only in their exit.
  registry.add<WinPizza>("WinPizza");
  registry.add<WinPizza1>("WinPizza1");
  registry.add<WinPizza2>("WinPizza2");
}

}  // namespace game
