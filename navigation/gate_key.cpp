/*
 * Hands each click upward with its own object, so the question can mark this key.
 */
#include "navigation/gate_key.h"

#include "engine/game_object.h"
#include "navigation/gate_question.h"

namespace game {

void GateKey::onClick() {
  auto* question = require(object().behaviourInParent<GateQuestion>(), "GateQuestion above the key");
  if (!question) return;
  question->type(digit, object());
}

}  // namespace game
