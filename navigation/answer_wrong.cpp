/*
 * Each press plays the sound before it looks for the mark, so a missing mark still leaves the
 * sound heard, then starts a timed routine to hide the mark.
 */
#include "navigation/answer_wrong.h"

#include "engine/game_object.h"

namespace game {

engine::SpriteRenderer* AnswerWrong::mark() const {
  auto* o = require(obj, "obj");
  if (!o) return nullptr;
  return require(o->sprite(), "sprite renderer of obj");
}

void AnswerWrong::onStart() {
  auto* m = mark();
  if (!m) return;
  m->enabled = false;
}

void AnswerWrong::onPointerDown() {
  auto* s = require(source, "source");
  if (!s) return;
  s->play();
  auto* m = mark();
  if (!m) return;
  m->enabled = true;
  startRoutine(_chrest());
}

engine::Routine AnswerWrong::_chrest() {
  co_await engine::waitSeconds(kMarkSeconds);
  // Looked up again, as the object may have gone during the wait.
  auto* m = mark();
  if (!m) co_return;
  m->enabled = false;
}

}  // namespace game
