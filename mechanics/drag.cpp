/*
 * Moves a pressed picture with the pointer; the rule constants choose at compile time which steps
 * each variant contains. The press stores an offset that later drag frames add back. Release only
 * raises a flag, which onUpdate reads to step the picture home.
 */
#include "mechanics/drag.h"

#include "engine/game_object.h"
#include "engine/world.h"
#include "mechanics/glide.h"

namespace game {

engine::Vec3 clampToPlayArea(engine::Vec3 p, float r) noexcept {
  constexpr float kHalfHeight = 4.5f;
  // With r = 8, (9, 5, 2) becomes (8, 5, 0), then (8, 4.5, 0); a point within bounds keeps its z.
  if (p.x > r) p = {r, p.y, 0};
  if (p.x < -r) p = {-r, p.y, 0};
  if (p.y > kHalfHeight) p = {p.x, kHalfHeight, 0};
  if (p.y < -kHalfHeight) p = {p.x, -kHalfHeight, 0};
  return p;
}

template <const DragRules& R>
void DragBehaviour<R>::onCreate() {
  if constexpr (R.fruitClips) {
    auto* anim = require(object().animation(), "animation player");
    if (!anim) return;
    anim->play("Animation fruit start");
  }
  if constexpr (R.returnsHome) positionOne_ = object().position().xy();
}

template <const DragRules& R>
void DragBehaviour<R>::onPointerDown() {
  offset_ = object().position() - world().pointerWorldPoint();
  auto* sound = require(click, "click");
  if (!sound) return;
  sound->play();
  if constexpr (R.returnsHome) mouseUp_one = false;
}

template <const DragRules& R>
void DragBehaviour<R>::onPointerDrag() {
  if constexpr (R.fruitClips) {
    auto* anim = require(object().animation(), "animation player");
    if (!anim) return;
    anim->play("Animation fruit");
  }
  engine::Vec3 p = world().pointerWorldPoint() + offset_;
  if constexpr (R.clamps) p = clampToPlayArea(p, R.halfWidth);
  object().setPosition(p);
}

template <const DragRules& R>
void DragBehaviour<R>::onPointerUp() {
  if constexpr (R.returnsHome) mouseUp_one = true;
}

template <const DragRules& R>
void DragBehaviour<R>::onUpdate() {
  if constexpr (R.returnsHome)
    if (mouseUp_one) returnHomeStep(object(), positionOne_);
}

// The member bodies live in this source file, so each rules constant needs its instantiation here
// or its class fails to link.
template class DragBehaviour<kDragRules>;
template class DragBehaviour<kDrag1Rules>;
template class DragBehaviour<kDragChristmasRules>;

}  // namespace game
