/*
 * Enters the home rules and their level controllers in the registry by name.
 */
#include "minigames/animal_homes/register_animal_homes.h"

#include "engine/registry.h"
#include "minigames/animal_homes/home_rule.h"
#include "minigames/animal_homes/homes_controllers.h"

namespace game {

void registerAnimalHomes(engine::Registry& registry) {
  registry.add<Ant>("Ant");
  registry.add<Bee>("Bee");
  registry.add<Fish>("Fish");
  registry.add<Fox>("Fox");
  // This string matches the class spelling; the tag compared on the animal is separate,
  // "Squirrel".
  registry.add<Squrrel>("Squrrel");
  registry.add<Toad>("Toad");
  registry.add<WinPuzzle>("WinPuzzle");
  registry.add<WinPuzzle1>("WinPuzzle1");
  registry.add<WinPuzzle2>("WinPuzzle2");
}

}  // namespace game
