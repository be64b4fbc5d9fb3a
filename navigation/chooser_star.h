// A star on a chooser card, one per level of the card's chain: empty until that level
// has been finished, filled from then on. The first time it shows filled it pops in with
// a short sparkle and a twinkle, and is marked as shown. The empty star is the object's
// own picture; the filled one (`filled`) and the sparkle are laid out switched off.
#pragma once

#include <string>

#include "engine/behaviour.h"
#include "engine/object_ref.h"
#include "engine/registry.h"

namespace game {

class ChooserStar final : public engine::Behaviour {
 public:
  int level = 1;                  // the level of the card's chain it stands for, counted from 1
  engine::ObjectRef filled;       // the filled star, shown once the level is finished
  engine::ObjectRef sparkle;      // shown over a newly filled star, playing its clip
  std::string clip = "star won";  // played by the filled star as it first shows
  engine::SoundRef twinkle;       // heard with it

  static void reflect(engine::Fields<ChooserStar>& f) {
    f.field("level", &ChooserStar::level)
        .field("filled", &ChooserStar::filled)
        .field("sparkle", &ChooserStar::sparkle)
        .field("clip", &ChooserStar::clip)
        .field("twinkle", &ChooserStar::twinkle);
  }

  // Reads the star of its level of the chain started by its card (its parent).
  void onStart() override;
};

}  // namespace game
