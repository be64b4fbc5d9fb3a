// Behaviours that only play the clip "ToyAnimation 1" while their picture is dragged.
#pragma once

#include "engine/behaviour.h"
#include "engine/game_object.h"

namespace game {

// Looks the animation player up afresh on every drag frame and keeps it.
class ToyAnim final : public engine::Behaviour {
 public:
  void onPointerDrag() override {
    anim_ = object().animation();
    auto* anim = require(anim_, "animation player");
    if (!anim) return;
    anim->play("ToyAnimation 1");
  }

 private:
  engine::AnimationPlayer* anim_ = nullptr;
};

class NewBehaviourScript final : public engine::Behaviour {
 public:
  void onPointerDrag() override {
    auto* anim = require(object().animation(), "animation player");
    if (!anim) return;
    anim->play("ToyAnimation 1");
  }
};

}  // namespace game
