// How every scene is left: a copy of an overlay template shown at once, and a delayed
// scene change that loads the target after a wait. Menus, return buttons, the grown-up
// question and the level completion controllers all leave through these.
#pragma once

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

// Marks the scene as being left (World::leaving), waits `seconds` of game time, then
// asks the world to load `target`. It keeps no
// reference to its behaviour and ends with it; start it with startRoutine on the owner.
engine::Routine delayedSceneChange(engine::World& world, double seconds, SceneTarget target);

// Spawns one copy of the template at the template's own position, no parent. A missing
// template is reported and gives false: the caller's callback ends there.
bool spawnOverlay(engine::Behaviour& owner, engine::ObjectRef tpl, const char* field);

// Which of the two steps of a button's transition comes first. It matters only when the
// template is missing: spawning first then stops everything, starting the routine first
// still changes the scene, without an overlay.
enum class LeaveOrder { SpawnFirst, RoutineFirst };

// A button's way out of its scene, fixed by the button's class.
struct Transition {
  double wait;
  SceneTarget target;
  LeaveOrder order;
  const char* overlayField;  // the field that holds the template, for the missing-field report
};

// Runs both steps of `t` on `owner`, in its order, within the calling callback. False
// when the template is missing (the steps before the spawn keep their effect).
bool leaveScene(engine::Behaviour& owner, engine::ObjectRef overlay, const Transition& t);

}  // namespace game
