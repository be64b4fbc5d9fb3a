// What the demonstration hand and the answer to a wrong drop ask about the running level.
// Every answer about catching comes from the level's own rules (CatchRule::takes); this
// only gathers them and knows which objects are pictures and which can touch.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/world.h"
#include "mechanics/catch_rule.h"
#include "mechanics/level_goal.h"

namespace game {

// A picture the child can drag now: active, with an enabled collider and a live behaviour
// that moves with the pointer.
[[nodiscard]] bool canBeMoved(engine::GameObject& object);
// How many pictures of the running scene the child can drag now.
[[nodiscard]] std::size_t movableCount(const engine::World& world);
// A picture of the level, also one caught since: it carries or carried a behaviour that
// moves with the pointer.
[[nodiscard]] bool isPicture(const engine::GameObject& object);
// True when a contact between the two can begin: both active, each with an enabled
// collider, at least one of them a trigger.
[[nodiscard]] bool canTouch(engine::GameObject& a, engine::GameObject& b);
// True when the colliders of `picture`, standing at `at`, and `target` overlap.
[[nodiscard]] bool overlapsAt(engine::GameObject& picture, engine::Vec2 at, engine::GameObject& target);

// The live catching rules and goals of the running scene, gathered once:
//   const LevelRules rules(world());
//   for (GameObject* target : rules.targetsOf(picture)) ...
class LevelRules {
 public:
  explicit LevelRules(const engine::World& world);

  // True when some rule of the level catches `picture` as it touches `target`.
  [[nodiscard]] bool takes(engine::GameObject& picture, engine::GameObject& target) const;
  // The objects `picture` can touch now that catch it, in scene order; never a picture.
  [[nodiscard]] std::vector<engine::GameObject*> targetsOf(engine::GameObject& picture) const;
  // True once the level has goals and every one is met.
  [[nodiscard]] bool finished() const;
  // The pictures the child can drag now, in scene order.
  [[nodiscard]] const std::vector<engine::GameObject*>& movable() const noexcept { return movable_; }

 private:
  std::vector<engine::GameObject*> objects_;  // the running scene's, in scene order
  std::vector<engine::GameObject*> movable_;  // those that can be dragged now
  std::vector<const CatchRule*> rules_;
  std::vector<const LevelGoal*> goals_;
};

}  // namespace game
