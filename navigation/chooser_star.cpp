/*
 * Turns the answer of stickers::show for the card's name and level into one of three outcomes:
 * left empty, filled quietly, or filled with the full pop-in.
 */
#include "navigation/chooser_star.h"

#include <cstddef>

#include "engine/components.h"
#include "engine/game_object.h"
#include "engine/world.h"
#include "navigation/stickers.h"

namespace game {

void ChooserStar::onStart() {
  auto* card = require(object().parent(), "chooser card (its parent)");
  if (!card) return;
  // A level below 1 names no star that can be won: it stays empty.
  const std::size_t n = level < 1 ? 0 : static_cast<std::size_t>(level);
  const stickers::Found found = stickers::show(world(), stickers::starKey(card->name(), n));
  if (found == stickers::Found::NotWon) return;
  auto* star = require(filled, "filled");
  if (!star) return;
  star->setActive(true);
  // A star already shown before stops here, filled but silent.
  if (found != stickers::Found::New) return;
  // A missing animation player does not return early, so the sparkle and twinkle still get their
  // turn.
  if (auto* anim = require(star->animation(), "animation player of the filled star")) anim->play(clip);
  if (auto* s = require(sparkle, "sparkle")) {
    s->setActive(true);
    if (auto* a = require(s->animation(), "animation player of the sparkle")) a->playDefault();
  }
  auto* sound = require(twinkle, "twinkle");
  if (!sound) return;
  sound->play();
}

}  // namespace game
