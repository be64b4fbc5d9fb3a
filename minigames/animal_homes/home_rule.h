// The home rules: one on every home, knowing the tag of the animal that lives there.
// An animal with that tag that touches the home is accepted: the goal flag is set
// first, then the animal loses its drag behaviour (it stays where it touched), plays
// its clip, and the home plays its right-answer sound. Any number of animals with the
// tag are accepted; other tags change nothing.
#pragma once

#include "engine/behaviour.h"
#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "mechanics/catch_rule.h"
#include "mechanics/drag.h"
#include "mechanics/level_goal.h"

namespace game {

struct HomeSpec {
  const char* tag;   // the tag of the animal that lives here
  const char* flag;  // the name the scenes know the goal flag by
  bool defaultClip;  // start the animal's default clip instead of "renderAnim"
};

template <class Self, const HomeSpec& S>
class HomeRule : public engine::Behaviour, public CatchRule, public LevelGoal {
 public:
  bool flag = false;        // goal flag: an animal moved in
  engine::SoundRef source;  // the right-answer sound

  static void reflect(engine::Fields<Self>& f) { f.field(S.flag, &HomeRule::flag).field("source", &HomeRule::source); }

  [[nodiscard]] bool goalMet() const noexcept override { return flag; }

  // An animal of its tag, at this home.
  [[nodiscard]] bool takes(engine::GameObject& picture, engine::GameObject& target) const override {
    return &target == &object() && picture.tag() == S.tag;
  }

  void onTriggerEnter(engine::Collider& other) override {
    engine::GameObject& animal = other.object();
    if (!takes(animal, object())) return;
    if constexpr (S.defaultClip) anim_ = animal.animation();
    flag = true;
    if (auto* drag = animal.template behaviour<Drag1>()) world().destroy(*drag);
    if constexpr (S.defaultClip) {
      auto* anim = require(anim_, "animation player of the animal");
      if (!anim) return;
      anim->playDefault();
    } else {
      auto* anim = require(animal.animation(), "animation player of the animal");
      if (!anim) return;
      anim->play("renderAnim");
    }
    auto* sound = require(source, "source");
    if (!sound) return;
    sound->play();
  }

 private:
  engine::AnimationPlayer* anim_ = nullptr;  // with a default clip: the animal accepted last
};

inline constexpr HomeSpec kAnt{"Ant", "ant", false};
inline constexpr HomeSpec kBee{"Bee", "bee", false};
inline constexpr HomeSpec kFish{"Fish", "fish", true};
inline constexpr HomeSpec kFox{"Fox", "fox", false};
inline constexpr HomeSpec kSqurrel{"Squirrel", "squirrel", false};
inline constexpr HomeSpec kToad{"Toad", "toad", false};

class Ant final : public HomeRule<Ant, kAnt> {};
class Bee final : public HomeRule<Bee, kBee> {};
class Fish final : public HomeRule<Fish, kFish> {};
class Fox final : public HomeRule<Fox, kFox> {};
class Squrrel final : public HomeRule<Squrrel, kSqurrel> {};
class Toad final : public HomeRule<Toad, kToad> {};

}  // namespace game
