// Sounds started by enabling: laid out disabled, they play once from onStart, which the
// engine calls only the first time they are enabled. Enabling them again plays nothing.
#pragma once

#include "engine/behaviour.h"
#include "engine/registry.h"

namespace game {

class SoundOnEnable : public engine::Behaviour {
 public:
  void onStart() override {
    auto* s = require(sound_, "sound");
    if (!s) return;
    s->play();
  }

 protected:
  engine::SoundRef sound_;
};

class WinMusic final : public SoundOnEnable {
 public:
  static void reflect(engine::Fields<WinMusic>& f) { f.field("sourse", &WinMusic::sound_); }
};

class ChildrenSound final : public SoundOnEnable {
 public:
  static void reflect(engine::Fields<ChildrenSound>& f) { f.field("source", &ChildrenSound::sound_); }
};

}  // namespace game
