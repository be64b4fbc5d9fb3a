/*
 * Hands the click to GateQuestion::missed(), which ignores it while a wrong key's mark still
 * shows.
 */
#include "navigation/gate_card.h"

#include "engine/game_object.h"
#include "navigation/gate_question.h"

namespace game {

void GateCard::onClick() {
  auto* question = require(object().behaviourInParent<GateQuestion>(), "GateQuestion above the card");
  if (!question) return;
  question->missed();
}

}  // namespace game
