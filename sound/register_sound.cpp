/*
 * Adds each sound behaviour class to the engine's registry under a string equal to its class name,
 * in one unconditional pass over the registry passed in.
 */
#include "sound/register_sound.h"

#include "engine/registry.h"
#include "sound/click_sound.h"
#include "sound/keep_across_loads.h"
#include "sound/sound_on_enable.h"

namespace game {

void registerSound(engine::Registry& registry) {
  registry.add<ClickSound>("ClickSound");
  registry.add<WinMusic>("WinMusic");
  registry.add<ChildrenSound>("ChildrenSound");
  registry.add<MusicClick>("MusicClick");
  registry.add<AnimationController>("AnimationController");
  registry.add<AnimationStart>("AnimationStart");
}

}  // namespace game
