#include "minigames/animal_feeding/register_animal_feeding.h"

#include "engine/registry.h"

namespace game {

void registerAnimalFeeding(engine::Registry& registry) { (void)registry; }

}  // namespace game
