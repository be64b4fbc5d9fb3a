/*
 * Asks stickers::show about the parent button's object name once, on start, then hides the
 * sticker, leaves it as laid out, or celebrates it.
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
  const stickers::Found found = stickers::show(world(), stickers::key(button->name()));
  if (found == stickers::Found::NotWon) {
    object().setActive(false);
    return;
  }
  // Won and shown before: it stays visible without clip or fanfare.
  if (found != stickers::Found::New) return;
  if (auto* anim = require(object().animation(), "animation player")) anim->play(clip);
  auto* s = require(fanfare, "fanfare");
  if (!s) return;
  s->play();
}

}  // namespace game
