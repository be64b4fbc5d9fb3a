// Sounds started by enabling: laid out disabled, they play once from onStart, which the
// engine calls only the first time they are enabled. Enabling them again plays nothing,
// so a sound that several pieces (or every frame of a finished level) enable sounds once.
#pragma once

#include "engine/behaviour.h"
#include "engine/components.h"
#include "engine/registry.h"

namespace game {

class SoundOnEnable : public engine::Behaviour {
 protected:
  // Plays the referenced source; a missing one ends the callback.
  void playSource(engine::SoundRef source) const {
    auto* s = require(source, "sound");
    if (!s) return;
    s->play();
  }
};

// The victory sound of most levels, and the placement sound of pizza pieces and winter pictures.
class WinMusic final : public SoundOnEnable {
 public:
  engine::SoundRef sourse;  // the sound to play (the scenes spell it so)
  static void reflect(engine::Fields<WinMusic>& f) { f.field("sourse", &WinMusic::sourse); }
  void onStart() override { playSource(sourse); }
};

// The victory sound of the pizza levels.
class ChildrenSound final : public SoundOnEnable {
 public:
  engine::SoundRef source;  // the sound to play
  static void reflect(engine::Fields<ChildrenSound>& f) { f.field("source", &ChildrenSound::source); }
  void onStart() override { playSource(source); }
};

}  // namespace game
