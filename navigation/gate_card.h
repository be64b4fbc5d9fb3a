// The card of a grown-up question: a click on it that lands on no key and no button of
// the card is a wrong try of the question of the nearest panel above it (GateQuestion),
// so taps beside and between the keys cost a rest like a wrong digit.
#pragma once

#include "engine/behaviour.h"

namespace game {

class GateCard final : public engine::Behaviour {
 public:
  void onClick() override;
};

}  // namespace game
