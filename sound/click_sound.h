// Plays its object's own audio source on every press.
#pragma once

#include "engine/behaviour.h"
#include "engine/game_object.h"
#include "engine/registry.h"

namespace game {

class ClickSound final : public engine::Behaviour {
 public:
  engine::SoundRef source;
  static void reflect(engine::Fields<ClickSound>& f) { f.field("source", &ClickSound::source); }

  void onPointerDown() override {
    // Always the own object's source, whatever the scene set.
    source = {object().audio() ? object().ref() : engine::ObjectRef{}};
    auto* s = require(source, "audio source");
    if (!s) return;
    s->play();
  }
};

}  // namespace game
