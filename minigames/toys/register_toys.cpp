/*
 * Enters the box counters, toy rules and level controllers in the registry by name.
 */
#include "minigames/toys/register_toys.h"

#include "engine/registry.h"
#include "minigames/toys/box_counters.h"
#include "minigames/toys/toy_room_controllers.h"
#include "minigames/toys/toy_rules.h"

namespace game {

void registerToys(engine::Registry& registry) {
  registry.add<BoxOne>("BoxOne");
  registry.add<BoxTwo>("BoxTwo");
  registry.add<BoxThree>("BoxThree");
  // Matching runs both ways: BoxOne checks the toy for "first", ToyOne checks the box for
  // "basket_orange".
  registry.add<ToyOne>("ToyOne");
  registry.add<ToyTwo>("ToyTwo");
  registry.add<ToyThree>("ToyThree");
  registry.add<WinRoom>("WinRoom");
  registry.add<WinRoom1>("WinRoom1");
  registry.add<WinRoom2>("WinRoom2");
}

}  // namespace game
