/*
 * Answers questions about dragging, touching and catching from the state of the objects at the
 * moment of the call. The free functions look at one or two objects or count over a world.
 * LevelRules instead gathers the movable pictures, live rules and goals once in its constructor,
 * so a later change in what is live or active needs a new one.
 */
#include "mechanics/catch_query.h"

#include <algorithm>

#include "engine/trigger_grid.h"

namespace game {

bool canBeMoved(engine::GameObject& object) {
  if (!object.activeInHierarchy()) return false;
  const engine::Collider* c = object.collider();
  if (!c || !c->enabled) return false;
  return std::any_of(object.behaviours().begin(), object.behaviours().end(),
                     [](const auto& b) { return b->live() && b->movesWithPointer(); });
}

std::size_t movableCount(const engine::World& world) {
  const auto objects = world.objects();
  return static_cast<std::size_t>(
      std::count_if(objects.begin(), objects.end(), [](engine::GameObject* o) { return canBeMoved(*o); }));
}

// Unlike canBeMoved, this ignores whether the behaviour is live, so a picture that can no longer
// be dragged still counts as one.
bool isPicture(const engine::GameObject& object) {
  return std::any_of(object.behaviours().begin(), object.behaviours().end(),
                     [](const auto& b) { return b->movesWithPointer(); });
}

bool canTouch(engine::GameObject& a, engine::GameObject& b) {
  if (&a == &b || !a.activeInHierarchy() || !b.activeInHierarchy()) return false;
  const engine::Collider* ca = a.collider();
  const engine::Collider* cb = b.collider();
  return ca && cb && ca->enabled && cb->enabled && (ca->trigger || cb->trigger);
}

// Tests the picture as if it stood at `at`, without moving it; the target is taken where it is.
bool overlapsAt(engine::GameObject& picture, engine::Vec2 at, engine::GameObject& target) {
  const engine::Collider* cp = picture.collider();
  const engine::Collider* ct = target.collider();
  if (!cp || !ct) return false;
  return engine::TriggerGrid::overlap(engine::colliderShape(*cp, at),
                                      engine::colliderShape(*ct, target.position().xy()));
}

LevelRules::LevelRules(const engine::World& world) : objects_(world.objects()) {
  for (engine::GameObject* o : objects_) {
    if (canBeMoved(*o)) movable_.push_back(o);
    if (!o->activeInHierarchy()) continue;
    for (const auto& b : o->behaviours()) {
      if (!b->live()) continue;
      // CatchRule is no base of Behaviour, so this casts across to it; one behaviour may be both
      // rule and goal.
      if (const auto* rule = dynamic_cast<const CatchRule*>(b.get())) rules_.push_back(rule);
      if (const auto* goal = dynamic_cast<const LevelGoal*>(b.get())) goals_.push_back(goal);
    }
  }
}

bool LevelRules::takes(engine::GameObject& picture, engine::GameObject& target) const {
  return std::any_of(rules_.begin(), rules_.end(), [&](const CatchRule* r) { return r->takes(picture, target); });
}

std::vector<engine::GameObject*> LevelRules::targetsOf(engine::GameObject& picture) const {
  std::vector<engine::GameObject*> out;
  for (engine::GameObject* o : objects_)
    if (!isPicture(*o) && canTouch(picture, *o) && takes(picture, *o)) out.push_back(o);
  return out;
}

bool LevelRules::finished() const {
  // all_of is true for an empty list, so without the first test a level with no goals would count
  // as finished.
  return !goals_.empty() && std::all_of(goals_.begin(), goals_.end(), [](const LevelGoal* g) { return g->goalMet(); });
}

}  // namespace game
