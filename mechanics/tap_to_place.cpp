#include "mechanics/tap_to_place.h"

#include <algorithm>

#include "engine/components.h"
#include "engine/game_object.h"
#include "engine/world.h"
#include "mechanics/catch_query.h"
#include "mechanics/focus_ring.h"

namespace game {

using engine::GameObject;
using engine::World;

void TapToPlace::onStart() {
  // A press of the scene before (the tap that opened this level) is not this level's.
  pressFrame_ = world().pressFrame();
}

void TapToPlace::onUpdate() {
  if (GameObject* l = world().find(lifted_); !l || !canBeMoved(*l)) lifted_ = {};
  if (carry_ != Carry::None) {
    stepCarry();
    pressFrame_ = world().pressFrame();  // the carry's own press, and any the child made meanwhile
    return;
  }
  watchPress();
}

void TapToPlace::watchPress() {
  World& w = world();
  if (w.pressFrame() != pressFrame_) {
    pressFrame_ = w.pressFrame();
    watching_ = true;
    pressAt_ = w.pointerPosition();
    pressTime_ = w.time();
    isTap_ = true;
    // Pressed and released within one frame, the press has no object any more: the
    // picture under the point is the one that was pressed.
    GameObject* p = w.pointerHeld() ? w.pressedObject() : w.hitTest(pressAt_);
    pressed_ = p && canBeMoved(*p) ? p->ref() : engine::ObjectRef{};
    // A touch on the switch cover (automatic scanning) is the switch, not a tap here.
    if (p && p->behaviourInParent<FocusRing>()) watching_ = false;
  }
  if (!watching_) return;
  const bool within =
      engine::distance(w.pointerPosition(), pressAt_) <= tapDistance && w.time() - pressTime_ <= tapSeconds;
  if (isTap_ && !within) {
    // A drag in the middle of a lift is a drag: the lifted picture is put down at once.
    isTap_ = false;
    putDown();
  }
  if (w.pointerHeld()) return;
  watching_ = false;
  if (!isTap_) return;
  GameObject* picture = w.find(pressed_);
  tapped(picture && canBeMoved(*picture) ? picture : nullptr, pressAt_);
}

void TapToPlace::tapped(GameObject* picture, engine::Vec2 at) {
  GameObject* lifted = world().find(lifted_);
  if (picture) {
    const bool same = picture == lifted;
    putDown();
    if (!same) lift(*picture);
    return;
  }
  if (!lifted) return;
  // A place is what the lifted picture would touch, standing where the child tapped.
  const auto objects = world().objects();
  const bool onPlace = std::any_of(objects.begin(), objects.end(), [&](GameObject* o) {
    return !isPicture(*o) && canTouch(*lifted, *o) && overlapsAt(*lifted, at, *o);
  });
  if (onPlace) {
    startCarry(*lifted, at);
  } else {
    putDown();
  }
}

void TapToPlace::lift(GameObject& picture) {
  lifted_ = picture.ref();
  playClip(picture, liftClip);
}

void TapToPlace::putDown() {
  GameObject* picture = world().find(lifted_);
  lifted_ = {};
  if (!picture) return;
  // Only a picture still shown lifted is lowered; a drag's own clip has taken over otherwise.
  if (const engine::AnimationPlayer* a = picture->animation(); a && a->current() == liftClip)
    playClip(*picture, downClip);
}

void TapToPlace::startCarry(GameObject& picture, engine::Vec2 to) {
  putDown();
  carried_ = picture.ref();
  carryFrom_ = picture.position().xy();
  carryTo_ = to;
  carry_ = Carry::Pressing;
  world().pointerDown(World::kGameFinger, carryFrom_);
}

void TapToPlace::stepCarry() {
  World& w = world();
  GameObject* picture = w.find(carried_);
  switch (carry_) {
    case Carry::Pressing:
      // The press came in this frame; one that found another object (or none) lets go.
      if (!picture || w.pressedObject() != picture) {
        w.pointerUp(World::kGameFinger, carryFrom_);
        carry_ = Carry::None;
        return;
      }
      // One move straight onto the place: the picture touches only what is there, as a
      // quick drag does, and not what lies on the way.
      w.pointerMove(World::kGameFinger, carryTo_);
      carry_ = Carry::Releasing;
      return;
    case Carry::Releasing:
      w.pointerUp(World::kGameFinger, carryTo_);
      carry_ = Carry::None;
      return;
    case Carry::None:
      return;
  }
}

void TapToPlace::playClip(GameObject& picture, const std::string& clip) {
  engine::AnimationPlayer* a = picture.animation();
  if (a && std::find(a->clips.begin(), a->clips.end(), clip) != a->clips.end()) {
    a->play(clip);
    return;
  }
  world().warn("picture '" + picture.name() + "': no clip \"" + clip + "\" to show it lifted or put down");
}

engine::ObjectRef findTapToPlace(const World& world) {
  for (GameObject* o : world.objects())
    if (auto* t = o->behaviour<TapToPlace>(); t && t->live()) return o->ref();
  return {};
}

TapToPlace* tapToPlaceOn(const World& world, engine::ObjectRef object) {
  GameObject* o = world.find(object);
  TapToPlace* t = o ? o->behaviour<TapToPlace>() : nullptr;
  return t && t->live() ? t : nullptr;
}

}  // namespace game
