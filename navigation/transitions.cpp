/*
 * Leaves a scene in two steps, the overlay's spawn and a delayed load; leaveScene runs both in the
 * order the Transition names.
 */
#include "navigation/transitions.h"

#include "engine/game_object.h"
#include "engine/world.h"

namespace game {

// `target` is copied into the coroutine, but `world` is a reference and must outlive the wait.
engine::Routine delayedSceneChange(engine::World& world, double seconds, SceneTarget target) {
  world.markLeaving();
  co_await engine::waitSeconds(seconds);
  // Index 0 is valid; only a negative one falls back to the name.
  if (target.index >= 0)
    world.loadScene(target.index);
  else
    world.loadScene(target.name);
}

bool spawnOverlay(engine::Behaviour& owner, engine::ObjectRef tpl, const char* field) {
  auto* t = owner.require(tpl, field);
  if (!t) return false;
  owner.world().spawn(*t);
  return true;
}

bool leaveScene(engine::Behaviour& owner, engine::ObjectRef overlay, const Transition& t) {
  if (t.order == LeaveOrder::SpawnFirst) {
    if (!spawnOverlay(owner, overlay, t.overlayField)) return false;
    owner.startRoutine(delayedSceneChange(owner.world(), t.wait, t.target));
    return true;
  }
  owner.startRoutine(delayedSceneChange(owner.world(), t.wait, t.target));
  return spawnOverlay(owner, overlay, t.overlayField);
}

}  // namespace game
