#include "sound/register_sound.h"

#include "engine/registry.h"

namespace game {

void registerSound(engine::Registry& registry) { (void)registry; }

}  // namespace game
