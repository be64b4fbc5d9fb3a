#include "minigames/winter/register_winter.h"

#include "engine/registry.h"
#include "minigames/winter/random_christmas.h"
#include "minigames/winter/right_toys.h"
#include "minigames/winter/winter_controllers.h"

namespace game {

void registerWinter(engine::Registry& registry) {
  registry.add<RightToys>("RightToys");
  registry.add<RandomChristmas>("RandomChristmas");
  registry.add<ChristmasWin>("ChristmasWin");
  registry.add<ChristmasWin1>("ChristmasWin1");
  registry.add<ChristmasWin2>("ChristmasWin2");
  // The catch count belongs to no scene: a fresh start of the program begins at 0.
  registry.addProgramReset([] { RightToys::count = 0; });
}

}  // namespace game
