/*
 * Turns contact between matching pictures into a catch. The trigger handler asks takes, which
 * compares sprites; on a match the picture loses its drag, sounds and glides to the place, and the
 * shared count grows. onUpdate derives win from that count in each rule, so rules that caught
 * nothing reach the goal too.
 */
#include "minigames/winter/right_toys.h"

#include <string>

#include "engine/game_object.h"
#include "engine/world.h"
#include "mechanics/drag.h"
#include "mechanics/glide.h"
#include "sound/sound_on_enable.h"

namespace game {

bool sameWinterPicture(engine::GameObject& self, engine::GameObject& other) {
  const engine::SpriteRenderer* mine = self.sprite();
  if (!mine) return false;
  for (const char* name : kWinterPictures) {
    if (mine->sprite != name) continue;
    const engine::SpriteRenderer* theirs = other.sprite();
    return theirs && theirs->sprite == name;
  }
  return false;
}

bool RightToys::takes(engine::GameObject& picture, engine::GameObject& target) const {
  return &picture == &object() && sameWinterPicture(picture, target);
}

void RightToys::onStart() {
  count = 0;
  win = false;
}

void RightToys::onTriggerEnter(engine::Collider& other) {
  engine::GameObject& place = other.object();
  if (!takes(object(), place)) return;
  // The drag goes before the glide starts, so that the two do not compete for the picture's
  // position.
  if (auto* drag = object().behaviour<DragChristmas>()) world().destroy(*drag);
  auto* sound = require(object().behaviour<WinMusic>(), "WinMusic");
  if (!sound) return;
  sound->setEnabled(true);
  startRoutine(moveFruit(place.ref()));
  ++count;
  world().log(std::to_string(count));
}

void RightToys::onUpdate() {
  if (count >= kCatchesToWin) win = true;
}

engine::Routine RightToys::moveFruit(engine::ObjectRef place) {
  return loopingGlide(
      glideStep(world(), 1.0f), GlideTest::FartherThan, [this] { return &object(); },
      [this, place]() -> std::optional<engine::Vec2> {
        // Looked up from the ref on each call, so a place that no longer exists gives nullopt, not
        // a stale pointer.
        const engine::GameObject* to = world().find(place);
        if (!to) return std::nullopt;
        return to->position().xy();
      },
      [this] { return edge; });
}

}  // namespace game
