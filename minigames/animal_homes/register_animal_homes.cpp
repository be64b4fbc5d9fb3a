#include "minigames/animal_homes/register_animal_homes.h"

#include "engine/registry.h"

namespace game {

void registerAnimalHomes(engine::Registry& registry) { (void)registry; }

}  // namespace game
