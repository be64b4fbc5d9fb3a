/*
 * Starts the cheer clip on the active objects that hold it, places a sparkle copy by each, then
 * spawns the confetti once.
 */
#include "mechanics/celebration.h"

#include <algorithm>

#include "engine/components.h"
#include "engine/game_object.h"
#include "engine/world.h"

namespace game {

namespace {

bool holds(const engine::AnimationPlayer& player, const std::string& clip) {
  return std::find(player.clips.begin(), player.clips.end(), clip) != player.clips.end();
}

}  // namespace

void Celebration::onStart() {
  engine::World& w = world();
  const engine::GameObject* sparkleTemplate = w.find(sparkle);
  for (engine::GameObject* o : w.objects()) {
    engine::AnimationPlayer* anim = o->animation();
    if (!anim || !o->activeInHierarchy() || !holds(*anim, clip)) continue;
    anim->play(clip);
    // Without a sparkle template the pictures still jump.
    if (!sparkleTemplate) continue;
    if (engine::GameObject* s = w.spawn(*sparkleTemplate)) {
      const engine::Vec3 at = o->position();
      // A picture at (2, 1) gets its sparkle at (2.5, 1.6) with the default offset, at the same
      // depth.
      s->setPosition({at.x + sparkleOffset.x, at.y + sparkleOffset.y, at.z});
    }
  }
  auto* rain = require(confetti, "confetti");
  if (!rain) return;
  w.spawn(*rain);
}

}  // namespace game
