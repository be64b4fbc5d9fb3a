/*
 * Runs one attempt, from ask to the way on or a closed panel. type compares each digit with the
 * answer at the position given by the length of typed_, so typed_ stays a correct prefix. A
 * mismatch goes to wrongTry, which sets the shared rest and closes the panel, at once or after the
 * mark. Meanwhile closing_ blocks further input.
 */
#include "navigation/gate_question.h"

#include <limits>

#include "engine/components.h"
#include "engine/game_object.h"
#include "engine/world.h"

namespace game {

namespace {

// Game time until which the gate rests; class-wide, as every question panel shares the rest.
double restsUntil = -std::numeric_limits<double>::infinity();

// A key's wrong-answer mark: its child named "mark", with a sprite renderer.
engine::GameObject* markOf(const engine::GameObject& key) {
  for (engine::GameObject* c : key.children())
    if (c->name() == "mark" && c->sprite()) return c;
  return nullptr;
}

void hideMarksBelow(const engine::GameObject& o) {
  for (engine::GameObject* c : o.children()) {
    if (c->name() == "mark" && c->sprite()) c->sprite()->enabled = false;
    hideMarksBelow(*c);
  }
}

}  // namespace

// A wrong try at time 20 rests the gate until 25; at exactly 25 it no longer rests.
bool GateQuestion::resting(const engine::World& world) noexcept { return world.time() < restsUntil; }

void GateQuestion::resetRest() noexcept { restsUntil = -std::numeric_limits<double>::infinity(); }

std::string GateQuestion::digitSprite(int digit) { return "digit_" + std::to_string(digit); }

void GateQuestion::ask() {
  typed_.clear();
  closing_ = false;
  for (engine::ObjectRef s : slots)
    if (engine::GameObject* slot = world().find(s); slot && slot->sprite()) slot->sprite()->enabled = false;
  if (engine::GameObject* u = world().find(unlock)) u->setActive(false);
  auto* pad = require(keys, "keys");
  if (!pad) return;
  pad->setActive(true);
  for (engine::GameObject* k : pad->children()) k->setActive(true);
  hideMarksBelow(*pad);
}

void GateQuestion::onClick() {
  if (!closing_) wrongTry(nullptr);
}

void GateQuestion::type(int digit, engine::GameObject& key) {
  if (closing_ || typed_.size() >= answer.size()) return;
  const char expected = answer[typed_.size()];
  // With answer "12" and "1" typed, key 2 passes and key 5 is a wrong try. The range test keeps a
  // digit such as 10 from matching a character beyond '9'.
  if (digit < 0 || digit > 9 || expected != static_cast<char>('0' + digit)) {
    wrongTry(&key);
    return;
  }
  const std::size_t at = typed_.size();
  typed_ += expected;
  // With fewer slots than digits, the later digits still count but are not shown.
  if (at < slots.size())
    if (engine::GameObject* slot = world().find(slots[at]); slot && slot->sprite()) {
      slot->sprite()->sprite = digitSprite(digit);
      slot->sprite()->enabled = true;
    }
  if (typed_.size() < answer.size()) return;
  // The whole answer: the keypad makes way for the way on.
  auto* pad = require(keys, "keys");
  if (!pad) return;
  pad->setActive(false);
  auto* u = require(unlock, "unlock");
  if (!u) return;
  u->setActive(true);
}

void GateQuestion::wrongTry(engine::GameObject* key) {
  closing_ = true;
  restsUntil = world().time() + kRestSeconds;
  if (auto* s = require(source, "source")) s->play();
  engine::GameObject* mark = key ? markOf(*key) : nullptr;
  if (!mark) {
    close();
    return;
  }
  mark->sprite()->enabled = true;
  // Passes a ref, not the pointer, since the mark may be gone after the wait.
  startRoutine(closeAfterMark(mark->ref()));
}

engine::Routine GateQuestion::closeAfterMark(engine::ObjectRef mark) {
  co_await engine::waitSeconds(kMarkSeconds);
  if (engine::GameObject* m = world().find(mark); m && m->sprite()) m->sprite()->enabled = false;
  close();
}

void GateQuestion::close() {
  // Cleared before the deactivation, which ends closeAfterMark when that is the caller.
  closing_ = false;
  object().setActive(false);  // also ends this behaviour's routines
}

}  // namespace game
