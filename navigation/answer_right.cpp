#include "navigation/answer_right.h"

#include "engine/game_object.h"

namespace game {

void AnswerRight::onPointerDown() { startRoutine(_answerWrong()); }

engine::Routine AnswerRight::_answerWrong() {
  co_await engine::waitSeconds(kHideSeconds);
  object().setActive(false);  // also ends this routine
}

}  // namespace game
