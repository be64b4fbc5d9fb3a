/*
 * Enters the feeding levels' food rules, picture dealer and completion controllers in the
 * registry, each under its class name as a string.
 */
#include "minigames/animal_feeding/register_animal_feeding.h"

#include "engine/registry.h"
#include "minigames/animal_feeding/feeding_controllers.h"
#include "minigames/animal_feeding/feeding_rule.h"
#include "minigames/animal_feeding/random_animal.h"

namespace game {

void registerAnimalFeeding(engine::Registry& registry) {
  registry.add<RightCat>("RightCat");
  registry.add<RightCow>("RightCow");
  registry.add<RightDog>("RightDog");
  registry.add<RightMonkey>("RightMonkey");
  registry.add<RightMouse>("RightMouse");
  registry.add<RightRabbit>("RightRabbit");
  registry.add<RandomAnimal>("RandomAnimal");
  // The controllers share rules: RightDog and RightCat count in both WinAnimal and WinAnimalThree,
  // RightMouse in WinAnimalTwo and WinAnimalThree.
  registry.add<WinAnimal>("WinAnimal");
  registry.add<WinAnimalTwo>("WinAnimalTwo");
  registry.add<WinAnimalThree>("WinAnimalThree");
}

}  // namespace game
