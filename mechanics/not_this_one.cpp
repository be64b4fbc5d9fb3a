/*
 * Finds drops by comparing the object pressed now with the one remembered from earlier frames.
 * onUpdate hands a released picture and its remembered position to answerDrop, which gathers the
 * overlapped targets that refuse it. Those shake, and one sound plays for them together.
 */
#include "mechanics/not_this_one.h"

#include <algorithm>
#include <vector>

#include "engine/game_object.h"
#include "engine/world.h"
#include "mechanics/catch_query.h"

namespace game {

void NotThisOne::onUpdate() {
  engine::GameObject* pressed = world().pressedObject();
  // A direct switch from one picture to another also counts as letting go, so the old one is
  // answered before the new one is recorded.
  if (held_ && (!pressed || pressed->ref() != held_)) {
    // Let go (the release came in this frame's pointer pass); a caught picture moves no more.
    if (engine::GameObject* picture = world().find(held_); picture && canBeMoved(*picture))
      answerDrop(*picture, heldAt_);
    held_ = {};
  }
  if (pressed && canBeMoved(*pressed)) {
    held_ = pressed->ref();
    heldAt_ = pressed->position().xy();
  }
}

void NotThisOne::answerDrop(engine::GameObject& picture, engine::Vec2 at) {
  const LevelRules rules(world());
  std::vector<engine::GameObject*> wrong;
  for (engine::GameObject* o : world().objects())
    if (canTouch(picture, *o) && overlapsAt(picture, at, *o) && holdsClip(*o) && !rules.takes(picture, *o))
      wrong.push_back(o);
  if (wrong.empty()) return;
  for (engine::GameObject* target : wrong) shake(*target);
  auto* soft = require(sound, "sound");
  if (!soft) return;
  soft->play();
}

bool NotThisOne::holdsClip(engine::GameObject& object) const {
  const engine::AnimationPlayer* anim = object.animation();
  return anim && std::find(anim->clips.begin(), anim->clips.end(), clip) != anim->clips.end();
}

// An inactive object ends its branch, but an active one without the clip still passes the shake to
// its children.
void NotThisOne::shake(engine::GameObject& target) {
  if (!target.activeInHierarchy()) return;
  if (holdsClip(target)) target.animation()->play(clip);
  for (engine::GameObject* child : target.children()) shake(*child);
}

}  // namespace game
