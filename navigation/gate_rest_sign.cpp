/*
 * Polls the shared gate rest every frame and switches picture, sign and bar to match. The bar is
 * measured once in onStart, because draining overwrites its width.
 */
#include "navigation/gate_rest_sign.h"

#include "engine/components.h"
#include "engine/game_object.h"
#include "engine/world.h"
#include "navigation/gate_question.h"

namespace game {

void GateRestSign::onStart() {
  auto* b = require(bar, "bar");
  if (!b) return;
  auto* shape = require(b->shape(), "shape of bar");
  if (!shape) return;
  fullWidth_ = shape->size.x;
  left_ = b->localPosition().x - fullWidth_ / 2;
}

void GateRestSign::onUpdate() {
  const double now = world().time();
  const bool resting = GateQuestion::resting(world());
  if (engine::SpriteRenderer* picture = object().sprite()) picture->enabled = !resting;
  auto* s = require(sign, "sign");
  if (!s) return;
  if (s->activeSelf() != resting) s->setActive(resting);
  auto* b = require(bar, "bar");
  if (!b) return;
  if (b->activeSelf() != resting) b->setActive(resting);
  engine::ShapeRenderer* shape = b->shape();
  if (!resting || !shape) return;
  const float width = fullWidth_ * static_cast<float>(GateQuestion::rest().remaining(now));
  shape->size.x = width;
  const engine::Vec3 at = b->localPosition();
  const engine::Vec3 parentAt = b->parent() ? b->parent()->position() : engine::Vec3{};
  // Moves the centre as the bar shrinks so that its left end stays put: laid out 4 wide at x 0,
  // left_ is -2, and at half the rest the width is 2 and the centre -1. The parent's position is
  // added because left_ is relative to it.
  b->setPosition(parentAt + engine::Vec3{left_ + width / 2, at.y, at.z});
}

}  // namespace game
