// A picture a child can poke (the sun, a tree, an animal): a press makes it wiggle or
// bounce with a short sound. It answers the touch and changes nothing in the rules.
#pragma once

#include <string>

#include "engine/behaviour.h"
#include "engine/object_ref.h"
#include "engine/registry.h"

namespace game {

class PokeReaction final : public engine::Behaviour {
 public:
  std::string clip = "poke bounce";  // played by every animation player of the picture that holds it
  engine::SoundRef sound;            // the short sound of the poke

  static void reflect(engine::Fields<PokeReaction>& f) {
    f.field("clip", &PokeReaction::clip).field("sound", &PokeReaction::sound);
  }

  void onPointerDown() override;
};

}  // namespace game
