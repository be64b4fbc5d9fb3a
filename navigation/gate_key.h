// A digit key of a grown-up question's keypad: a click types `digit` into the question
// of the nearest panel above it (GateQuestion).
#pragma once

#include "engine/behaviour.h"
#include "engine/registry.h"

namespace game {

class GateKey final : public engine::Behaviour {
 public:
  [[nodiscard]] bool isButton() const noexcept override { return true; }
  int digit = 0;

  static void reflect(engine::Fields<GateKey>& f) { f.field("digit", &GateKey::digit); }

  void onClick() override;
};

}  // namespace game
