// Rules on a picture that catch it at a target carrying the rule's tag: the rule may take
// the picture out of the child's hand, plays the right-answer sound and starts a glide
// of the moving object toward a fixed point, one frame-time step per frame. The fruit
// rules work this way, and so do the toy rules, which leave the freezing to the box.
#pragma once

#include <optional>
#include <string_view>

#include "engine/behaviour.h"
#include "engine/components.h"
#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "mechanics/catch_rule.h"
#include "mechanics/glide.h"

namespace game {

struct CatchParams {
  const char* targetTag;   // the tag of the target that catches the picture
  const char* moverField;  // the name of the moving-object field in the scenes
  // Runs on the rule first, before the sound; null when the rule freezes nothing.
  void (*freeze)(engine::Behaviour& rule);
  // When set, the glide always goes to this point and never ends by itself; the target
  // field is then not laid out in the scenes.
  std::optional<engine::Vec2> fixedPoint;
};

// `Self` is the named rule: `class Basket1 final : public CatchAndGlide<Basket1, kBasket1> {};`
template <class Self, const CatchParams& S>
class CatchAndGlide : public engine::Behaviour, public CatchRule {
 public:
  engine::ObjectRef mover;  // the object that glides: the picture's own object
  engine::Vec2 target;      // where it glides to
  engine::SoundRef rightbasket;
  float edge = 0;  // the glide stops once the mover is within this distance of target

  static void reflect(engine::Fields<Self>& f) {
    f.field(S.moverField, &CatchAndGlide::mover);
    if (!S.fixedPoint) f.field("target", &CatchAndGlide::target);
    f.field("rightbasket", &CatchAndGlide::rightbasket).field("edge", &CatchAndGlide::edge);
  }

  // Its own picture, at a target carrying the rule's tag.
  [[nodiscard]] bool takes(engine::GameObject& picture, engine::GameObject& place) const override {
    return &picture == &object() && place.tag() == std::string_view(S.targetTag);
  }

  void onTriggerEnter(engine::Collider& other) override {
    if (!takes(object(), other.object())) return;
    if (auto* freeze = S.freeze) freeze(*this);
    auto* sound = require(rightbasket, "rightbasket");
    if (!sound) return;
    sound->play();
    if (S.fixedPoint) target = *S.fixedPoint;
    startRoutine(loopingGlide(
        glideStep(world(), 1.0f), S.fixedPoint ? GlideTest::None : GlideTest::FartherThan,
        [this] { return require(mover, S.moverField); }, [this]() -> std::optional<engine::Vec2> { return target; },
        [this] { return edge; }));
  }
};

}  // namespace game
