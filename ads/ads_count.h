// The owner of the program-wide ad counter, and its debug line.
#pragma once

#include "engine/behaviour.h"

namespace game {

class AdsCount final : public engine::Behaviour {
 public:
  // How many counting points (AC) have started since the program began. Kept in memory
  // only: every run of the program starts again at 0; it outlives scene loads.
  inline static int adsCount = 0;

  // Writes the current count to the debug log as a bare number.
  void onStart() override;
};

}  // namespace game
