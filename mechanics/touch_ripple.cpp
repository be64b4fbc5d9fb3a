#include "mechanics/touch_ripple.h"

#include <vector>

#include "engine/components.h"
#include "engine/game_object.h"
#include "engine/world.h"
#include "mechanics/catch_rule.h"

namespace game {

namespace {

// True when something on the object answers a press itself (a drag, a poke, a button).
// A catching rule only waits for a picture to touch it: a tap on a target, or on a picture
// already caught, is a tap on nothing in particular.
bool answersByItself(const engine::GameObject& o) {
  for (const auto& b : o.behaviours())
    if (b->live() && dynamic_cast<const CatchRule*>(b.get()) == nullptr) return true;
  return false;
}

}  // namespace

void TouchRipple::onUpdate() {
  // The pointer pass runs before the updates: a press of this frame is known here.
  if (world().pressFrame() != world().frame()) return;
  const engine::GameObject* pressed = world().pressedObject();
  if (pressed && answersByItself(*pressed)) return;
  const std::vector<engine::GameObject*>& rings = object().children();
  if (rings.empty()) {
    reportMissing("ring (a child)");
    return;
  }
  // The next ring that is not spreading already, else the next one (it moves on its way).
  std::size_t pick = next_ % rings.size();
  for (std::size_t k = 0; k < rings.size(); ++k) {
    engine::GameObject& r = *rings[(next_ + k) % rings.size()];
    const engine::AnimationPlayer* a = r.animation();
    if (!r.activeSelf() || !a || !a->playing()) {
      pick = (next_ + k) % rings.size();
      break;
    }
  }
  engine::GameObject& ring = *rings[pick];
  next_ = (pick + 1) % rings.size();
  const engine::Vec2 at = world().pointerPosition();
  ring.setPosition({at.x, at.y, ring.position().z});
  ring.setActive(true);
  auto* anim = require(ring.animation(), "animation player of the ring");
  if (!anim) return;
  anim->play(clip);
}

}  // namespace game
