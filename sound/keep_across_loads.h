// MusicClick keeps its object, and everything beneath it, alive across scene loads.
// No check is made for a copy that survived from an earlier load.
// AnimationController and AnimationStart carry no effect; scenes may hold them.
#pragma once

#include "engine/behaviour.h"
#include "engine/game_object.h"
#include "engine/world.h"

namespace game {

class MusicClick final : public engine::Behaviour {
 public:
  void onCreate() override { world().keepAcrossLoads(object()); }
};

class AnimationController final : public engine::Behaviour {
 public:
  void onStart() override { anim_ = object().animation(); }

 private:
  engine::AnimationPlayer* anim_ = nullptr;
};

class AnimationStart final : public engine::Behaviour {};

}  // namespace game
