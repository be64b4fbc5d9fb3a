// A counting point: each start advances the program-wide ad counter by one.
#pragma once

#include "engine/behaviour.h"

namespace game {

class AC final : public engine::Behaviour {
 public:
  // Adds 1 to AdsCount::adsCount, then writes the new value to the debug log.
  void onStart() override;
};

}  // namespace game
