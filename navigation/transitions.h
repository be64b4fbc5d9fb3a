// How every scene is left: a copy of an overlay template shown at once, and a delayed
// scene change that loads the target after a wait.
#pragma once

#include <string>

#include "engine/behaviour.h"
#include "engine/object_ref.h"
#include "engine/routine.h"

namespace game {

// A scene to load: by name, or by build index when `index` is not negative.
struct SceneTarget {
  const char* name = nullptr;
  int index = -1;
  [[nodiscard]] static constexpr SceneTarget named(const char* n) noexcept { return {n, -1}; }
  [[nodiscard]] static constexpr SceneTarget at(int i) noexcept { return {nullptr, i}; }
};

// Waits `seconds` of game time, then asks the world to load `target`. It keeps no
// reference to its behaviour and ends with it; start it with startRoutine on the owner.
engine::Routine delayedSceneChange(engine::World& world, double seconds, SceneTarget target);

// Spawns one copy of the template at the template's own position, no parent. A missing
// template is reported and gives false: the caller's callback ends there.
bool spawnOverlay(engine::Behaviour& owner, engine::ObjectRef tpl, const char* field);

}  // namespace game
