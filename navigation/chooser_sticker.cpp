/*
 * The preference stored under the parent button's key decides: empty hides the sticker, kNew
 * animates it and plays the fanfare, and another value leaves it as laid out.
 */
#include "navigation/chooser_sticker.h"

#include <string>

#include "engine/components.h"
#include "engine/game_object.h"
#include "engine/world.h"
#include "navigation/stickers.h"

namespace game {

void ChooserSticker::onStart() {
  auto* button = require(object().parent(), "chooser button (its parent)");
  if (!button) return;
  const std::string key = stickers::key(button->name());
  const std::string state = world().preference(key);
  if (state.empty()) {
    object().setActive(false);
    return;
  }
  if (state != stickers::kNew) return;
  world().setPreference(key, stickers::kShown);  // shown once, even if what follows fails
  // A missing animation player does not stop the fanfare.
  if (auto* anim = require(object().animation(), "animation player")) anim->play(clip);
  auto* s = require(fanfare, "fanfare");
  if (!s) return;
  s->play();
}

}  // namespace game
