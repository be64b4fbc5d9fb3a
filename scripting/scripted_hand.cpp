/*
 * Chooses objects by selector and plays the pointer on them. Each pointer event is given to the
 * world and followed by a frame, so press, moves and release fall in separate frames. A frame may
 * destroy objects, so drag and solve keep ObjectRefs across frames and look the objects up again.
 * Once a step fails, stopped_ stays set and frame() runs nothing more, which ends the loops. solve
 * builds on drag, trying pictures on triggers until a round catches nothing.
 */
#include "scripting/scripted_hand.h"

#include <utility>

namespace scripting {

using engine::GameObject;
using engine::ObjectRef;
using engine::Vec2;

std::vector<GameObject*> selectObjects(engine::World& world, const Selector& s) {
  std::vector<GameObject*> out;
  for (GameObject* o : world.objects()) {
    bool match = false;
    switch (s.by) {
      case Selector::By::Name: match = o->name() == s.value; break;
      case Selector::By::Tag: match = o->tag() == s.value; break;
      case Selector::By::Class:
        // A destroyed behaviour does not match, but a disabled one does. Two of the same class
        // still list their object once.
        for (const auto& b : o->behaviours()) match = match || (!b->destroyed() && b->className() == s.value);
        break;
    }
    if (match) out.push_back(o);
  }
  return out;
}

GameObject* selectObject(engine::World& world, const Selector& s) {
  auto all = selectObjects(world, s);
  // nth is 0 when no [K] was given, so a plain selector takes the first match.
  if (s.nth < 0 || static_cast<std::size_t>(s.nth) >= all.size()) return nullptr;
  return all[static_cast<std::size_t>(s.nth)];
}

ScriptedHand::ScriptedHand(engine::World& world, std::function<bool()> step, Vec2& pointer)
    : world_(world), step_(std::move(step)), pointer_(pointer) {}

bool ScriptedHand::frame() {
  if (!stopped_ && !step_()) stopped_ = true;
  return !stopped_;
}

void ScriptedHand::tap(Vec2 at) {
  pointer_ = at;
  world_.pointerDown(0, at);
  if (!frame()) return;
  world_.pointerUp(0, at);
  frame();
}

bool ScriptedHand::drag(GameObject& picture, Vec2 to, long long steps, bool releaseAtEnd) {
  const ObjectRef ref = picture.ref();
  const Vec2 from = picture.position().xy();
  pointer_ = from;
  world_.pointerDown(0, from);
  if (!frame()) return false;
  for (long long i = 1; i <= steps; ++i) {
    // From x 0 to x 10 in 4 steps, the pointer visits 2.5, 5, 7.5 and 10: counting from 1 skips
    // the point already pressed, and k is 1 on the last step.
    const float k = static_cast<float>(i) / static_cast<float>(steps);
    pointer_ = {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k};
    world_.pointerMove(0, pointer_);
    if (!frame()) return false;
  }
  // Without the release the pointer stays down at the target, for later commands to move or let
  // go.
  if (releaseAtEnd) {
    world_.pointerUp(0, to);
    if (!frame()) return false;
  }
  return world_.find(ref) != nullptr;
}

namespace {
// A picture the player can pick up: active, with an enabled collider and a behaviour that
// moves it with the pointer. Nothing else (tags, classes) is known to the hand.
bool canBeMoved(GameObject& o) {
  if (!o.activeInHierarchy() || !o.collider() || !o.collider()->enabled) return false;
  for (const auto& b : o.behaviours())
    if (!b->destroyed() && b->enabled() && b->movesWithPointer()) return true;
  return false;
}
}  // namespace

int ScriptedHand::solve() {
  if (world_.loadPending() && !frame()) return 0;  // a level asked for but not yet entered
  int catches = 0;
  // The references gathered below belong to this scene, so a catch that leads to another one must
  // end the play.
  const engine::SceneDef* scene = world_.currentScene();
  // Each round gathers the pictures afresh, as a catch may change which can be moved; 64 rounds is
  // the upper limit.
  for (int round = 0; round < 64 && !stopped_; ++round) {
    bool progress = false;
    std::vector<ObjectRef> pictures;
    for (GameObject* o : world_.objects())
      if (canBeMoved(*o)) pictures.push_back(o->ref());
    if (pictures.empty()) break;
    for (ObjectRef pref : pictures) {
      std::vector<ObjectRef> targets;
      for (GameObject* o : world_.objects())
        if (o->ref() != pref && o->activeInHierarchy() && o->collider() && o->collider()->enabled &&
            o->collider()->trigger && !canBeMoved(*o))
          targets.push_back(o->ref());
      for (ObjectRef tref : targets) {
        if (world_.currentScene() != scene || stopped_) return catches;
        GameObject* pic = world_.find(pref);
        GameObject* target = world_.find(tref);
        // A picture that is gone or fixed ends its own turn, while a missing or inactive target is
        // merely skipped.
        if (!pic || !canBeMoved(*pic)) break;
        if (!target || !target->activeInHierarchy()) continue;
        const Vec2 home = pic->position().xy();
        // The collider may sit off the object's position, so the drop aims at the position plus
        // the offset.
        const Vec2 to = target->position().xy() + target->collider()->offset;
        drag(*pic, to, 10, true);
        // Wait for the picture to come home after a miss (or to settle after a catch).
        for (int f = 0; f < 600 && !stopped_; ++f) {
          // Looked up again each time, since the last frame may have destroyed it. The wait is at
          // most 600 frames, 10 s at the default frame time, and ends once the picture is within
          // 0.001 of where it started.
          pic = world_.find(pref);
          if (!pic || !canBeMoved(*pic) || engine::distance(pic->position().xy(), home) < 1e-3f) break;
          frame();
        }
        pic = world_.find(pref);
        // A catch is known only by its effect: the picture is gone or can no longer be picked up.
        // One that is still movable counts as a miss, wherever it lies, and the next target is
        // tried.
        if (!pic || !canBeMoved(*pic)) {
          ++catches;
          progress = true;
          break;
        }
      }
    }
    if (!progress) break;
  }
  return catches;
}

}  // namespace scripting
