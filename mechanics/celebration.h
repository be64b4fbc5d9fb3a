// A finished level's cheer, in step with the victory music: laid out disabled beside the
// level's completion controller, which enables it in the frame its goals are all met.
// Then every picture that holds the cheer clip jumps with it and gets a copy of the
// sparkle template over it, and a copy of the confetti template rains down. Which pictures
// cheer is scene data (the clip in their animation player), as are both templates. It
// changes no goal, no place and no timing of the level's end.
#pragma once

#include <string>

#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/object_ref.h"
#include "engine/registry.h"

namespace game {

class Celebration final : public engine::Behaviour {
 public:
  std::string clip = "cheer jump";         // the cheering pictures' clip
  engine::ObjectRef sparkle;               // copied over every cheering picture
  engine::Vec2 sparkleOffset{0.5f, 0.6f};  // from the picture's position
  engine::ObjectRef confetti;              // copied once, at its own position

  static void reflect(engine::Fields<Celebration>& f) {
    f.field("clip", &Celebration::clip)
        .field("sparkle", &Celebration::sparkle)
        .field("sparkleOffset", &Celebration::sparkleOffset)
        .field("confetti", &Celebration::confetti);
  }

  void onStart() override;
};

}  // namespace game
