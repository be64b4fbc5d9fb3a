// The feeding rules: one on every food picture, naming the animal the food belongs to.
// The animal is recognised by the picture its target shows at the moment of contact
// (the dealer gives the targets their pictures at random), never by name or place.
//
// On a match the animal's rigid body gets gravity (a happy hop, as the scene sets it
// up), the food stops where it touched, the goal flag is set and the right-answer sound
// plays; a later contact (the animal comes down on the food after its hop) does nothing
// more. From then on, every frame, the food plays "renderAnim" and starts one more
// hiding run, which hides its picture a second later; the flag stays set.
#pragma once

#include "engine/behaviour.h"
#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/routine.h"
#include "engine/world.h"
#include "mechanics/catch_rule.h"
#include "mechanics/drag.h"
#include "mechanics/level_goal.h"

namespace game {

struct FeedingSpec {
  const char* animal;  // the animal picture this food belongs to
  const char* flag;    // the name the scenes know the goal flag by
};

template <class Self, const FeedingSpec& S>
class FeedingRule : public engine::Behaviour, public CatchRule, public LevelGoal {
 public:
  bool flag = false;        // goal flag: the food reached its animal
  engine::SoundRef source;  // the right-answer sound

  static void reflect(engine::Fields<Self>& f) {
    f.field(S.flag, &FeedingRule::flag).field("source", &FeedingRule::source);
  }

  [[nodiscard]] bool goalMet() const noexcept override { return flag; }

  // Its own food, at a target showing its animal's picture.
  [[nodiscard]] bool takes(engine::GameObject& picture, engine::GameObject& target) const override {
    const engine::SpriteRenderer* shown = target.sprite();
    return &picture == &object() && shown && shown->sprite == S.animal;
  }

  void onTriggerEnter(engine::Collider& other) override {
    anim_ = object().animation();
    if (flag) return;  // eaten: the animal landing on it after its hop is no second meal
    engine::GameObject& animal = other.object();
    if (!takes(object(), animal)) return;
    auto* body = require(animal.body(), "rigid body of the animal");
    if (!body) return;
    body->gravityScale = 1;
    if (auto* drag = object().template behaviour<Drag1>()) world().destroy(*drag);
    flag = true;
    auto* sound = require(source, "source");
    if (!sound) return;
    sound->play();
  }

  void onUpdate() override {
    if (!flag) return;
    auto* anim = require(anim_, "animation player");
    if (!anim) return;
    anim->play("renderAnim");
    startRoutine(hideFood());
  }

 private:
  // The food is eaten: its picture goes a second after the catch.
  engine::Routine hideFood() {
    co_await engine::waitSeconds(1);
    auto* sprite = require(object().sprite(), "sprite renderer");
    if (!sprite) co_return;
    sprite->enabled = false;
  }

  engine::AnimationPlayer* anim_ = nullptr;  // the food's own player, fetched at every contact
};

inline constexpr FeedingSpec kRightCat{"cat", "rightCat"};
inline constexpr FeedingSpec kRightCow{"cow", "rightcow"};
inline constexpr FeedingSpec kRightDog{"dog", "rightdog"};
inline constexpr FeedingSpec kRightMonkey{"monkeyKing", "rightmonkey"};
inline constexpr FeedingSpec kRightMouse{"rat", "rightmouse"};
inline constexpr FeedingSpec kRightRabbit{"rabbit", "raghtrabbit"};

class RightCat final : public FeedingRule<RightCat, kRightCat> {};
class RightCow final : public FeedingRule<RightCow, kRightCow> {};
class RightDog final : public FeedingRule<RightDog, kRightDog> {};
class RightMonkey final : public FeedingRule<RightMonkey, kRightMonkey> {};
class RightMouse final : public FeedingRule<RightMouse, kRightMouse> {};
class RightRabbit final : public FeedingRule<RightRabbit, kRightRabbit> {};

}  // namespace game
