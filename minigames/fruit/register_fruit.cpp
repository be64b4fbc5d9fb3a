/*
 * Enters the fruit rules, basket counters and level controllers in the registry by name.
 */
#include "minigames/fruit/register_fruit.h"

#include "engine/registry.h"
#include "minigames/fruit/basket_rules.h"
#include "minigames/fruit/fruit_controllers.h"
#include "minigames/fruit/fruit_counters.h"

namespace game {

void registerFruit(engine::Registry& registry) {
  registry.add<Basket1>("Basket1");
  registry.add<Basket2>("Basket2");
  registry.add<Basket3>("Basket3");
  registry.add<Basket4>("Basket4");
  // The Basket rules move a caught fruit but set no goal flag; these counters set the flags the
  // controllers test.
  registry.add<one>("one");
  registry.add<two>("two");
  registry.add<three>("three");
  registry.add<Win>("Win");
  registry.add<Win1>("Win1");
  registry.add<Win2>("Win2");
  registry.add<Win3>("Win3");
  registry.add<Win4>("Win4");
}

}  // namespace game
