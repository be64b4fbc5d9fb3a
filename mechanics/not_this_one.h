// The gentle answer to a wrong drop. When the child lets go of a picture on a target that
// does not take it, that target shakes its head (the clip `clip`, on the target and on the
// objects beneath it whose animation player holds it) and the soft `sound` plays once;
// the picture goes home as it always does. The targets are the objects the picture can
// touch whose animation player holds the clip: the designers lay it out on every basket,
// box, place, animal, home and slot, also on an animal no food of the level is for; an
// invisible counting zone has none. Whether one takes the picture the level's own rules
// say (LevelRules). A picture let go anywhere else, or caught before, gets no answer.
#pragma once

#include <string>

#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/object_ref.h"
#include "engine/registry.h"

namespace game {

class NotThisOne final : public engine::Behaviour {
 public:
  engine::SoundRef sound;           // the soft "not this one"
  std::string clip = "head shake";  // the targets' head-shake

  static void reflect(engine::Fields<NotThisOne>& f) {
    f.field("sound", &NotThisOne::sound).field("clip", &NotThisOne::clip);
  }

  // Watches the picture in the child's hand; the frame it is let go, answers the drop.
  void onUpdate() override;

 private:
  void answerDrop(engine::GameObject& picture, engine::Vec2 at);
  [[nodiscard]] bool holdsClip(engine::GameObject& object) const;
  void shake(engine::GameObject& target);

  engine::ObjectRef held_;  // the picture in the child's hand in the last frame
  engine::Vec2 heldAt_;     // where it was then: where it is let go
};

}  // namespace game
