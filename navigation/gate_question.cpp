#include "navigation/gate_question.h"

#include <algorithm>
#include <string_view>

#include "engine/components.h"
#include "engine/game_object.h"
#include "engine/world.h"
#include "navigation/gate_answer.h"

namespace game {

namespace {

// What every question panel shares, for the whole program: the rest and the last answer.
struct GateState {
  GateRest rest;
  int previousAnswer = -1;
};
GateState gate;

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

// A slot's ring: its child named "next".
engine::GameObject* ringOf(const engine::GameObject& slot) {
  for (engine::GameObject* c : slot.children())
    if (c->name() == "next") return c;
  return nullptr;
}

// True when `language` ("ar", "ar_EG") is one of the codes listed in `list` ("ar fa"),
// which white space separates. Split by hand: a string stream would bring the whole of the
// C++ library's locale machinery into the web build (about 20 KB of its download).
bool listed(std::string_view list, std::string_view language) {
  const std::string_view base = language.substr(0, language.find('_'));
  constexpr std::string_view kSpace = " \t\n\r\f\v";
  for (std::size_t at = list.find_first_not_of(kSpace); at != std::string_view::npos;) {
    const std::size_t end = std::min(list.find_first_of(kSpace, at), list.size());
    const std::string_view code = list.substr(at, end - at);
    if (code == language || code == base) return true;
    at = list.find_first_not_of(kSpace, end);
  }
  return false;
}

}  // namespace

const GateRest& GateQuestion::rest() noexcept { return gate.rest; }

bool GateQuestion::resting(const engine::World& world) noexcept { return gate.rest.resting(world.time()); }

void GateQuestion::resetGate() noexcept { gate = GateState{}; }

std::string GateQuestion::digitSprite(int digit) { return "digit_" + std::to_string(digit); }

std::string GateQuestion::wordSprite(int digit) { return "digit_word_" + std::to_string(digit); }

std::size_t GateQuestion::column(std::size_t i) const { return fromTheRight_ ? answer_.size() - 1 - i : i; }

void GateQuestion::ringNextSlot() {
  const std::size_t next = typed_.size() < answer_.size() ? column(typed_.size()) : slots.size();
  for (std::size_t at = 0; at < slots.size(); ++at)
    if (engine::GameObject* slot = world().find(slots[at]))
      if (engine::GameObject* ring = ringOf(*slot)) ring->setActive(at == next);
}

void GateQuestion::ask() {
  gate.previousAnswer = drawGateAnswer(world(), gate.previousAnswer);
  answer_ = gateAnswerDigits(gate.previousAnswer);
  fromTheRight_ = listed(rightToLeft, world().language());
  typed_.clear();
  closing_ = false;
  for (std::size_t i = 0; i < answer_.size(); ++i) {
    const std::size_t at = column(i);
    if (at >= words.size()) continue;
    if (engine::GameObject* word = world().find(words[at]); word && word->sprite())
      word->sprite()->sprite = wordSprite(answer_[i] - '0');
  }
  for (engine::ObjectRef s : slots)
    if (engine::GameObject* slot = world().find(s); slot && slot->sprite()) slot->sprite()->enabled = false;
  ringNextSlot();
  if (engine::GameObject* u = world().find(unlock)) u->setActive(false);
  auto* pad = require(keys, "keys");
  if (!pad) return;
  pad->setActive(true);
  for (engine::GameObject* k : pad->children()) k->setActive(true);
  hideMarksBelow(*pad);
}

void GateQuestion::onClick() { missed(); }

void GateQuestion::missed() {
  if (!closing_) wrongTry(nullptr);
}

void GateQuestion::type(int digit, engine::GameObject& key) {
  if (closing_ || typed_.size() >= answer_.size()) return;
  const char expected = answer_[typed_.size()];
  if (digit < 0 || digit > 9 || expected != static_cast<char>('0' + digit)) {
    wrongTry(&key);
    return;
  }
  const std::size_t at = column(typed_.size());
  typed_ += expected;
  if (at < slots.size())
    if (engine::GameObject* slot = world().find(slots[at]); slot && slot->sprite()) {
      slot->sprite()->sprite = digitSprite(digit);
      slot->sprite()->enabled = true;
    }
  ringNextSlot();
  if (typed_.size() < answer_.size()) return;
  // The whole answer: the count of wrong tries starts again, and the keypad makes way
  // for the way on.
  gate.rest.rightAnswer(world().time());
  auto* pad = require(keys, "keys");
  if (!pad) return;
  pad->setActive(false);
  auto* u = require(unlock, "unlock");
  if (!u) return;
  u->setActive(true);
}

void GateQuestion::wrongTry(engine::GameObject* key) {
  closing_ = true;
  gate.rest.wrongTry(world().time());
  if (auto* s = require(source, "source")) s->play();
  engine::GameObject* mark = key ? markOf(*key) : nullptr;
  if (!mark) {
    close();
    return;
  }
  mark->sprite()->enabled = true;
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
