// The sticker on a chooser button: hidden until that mini-game's chain has been finished,
// shown from then on. The first time it is shown it pops onto the button with a short
// fanfare, and is marked as shown.
#pragma once

#include <string>

#include "engine/behaviour.h"
#include "engine/object_ref.h"
#include "engine/registry.h"

namespace game {

class ChooserSticker final : public engine::Behaviour {
 public:
  std::string clip = "sticker won";  // played as a new sticker comes onto its button
  engine::SoundRef fanfare;          // heard with it

  static void reflect(engine::Fields<ChooserSticker>& f) {
    f.field("clip", &ChooserSticker::clip).field("fanfare", &ChooserSticker::fanfare);
  }

  // Reads the sticker of the button it sits on (its parent).
  void onStart() override;
};

}  // namespace game
