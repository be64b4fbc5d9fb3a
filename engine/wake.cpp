/*
 * Picks the world's next wake time, then turns it into a wait by subtracting the current game
 * time.
 */
#include "engine/wake.h"

#include <algorithm>

#include "engine/world.h"

namespace engine {

Wake nextWake(const World& world) noexcept {
  // Tested first, so a later deadline cannot delay a frame wanted now.
  if (world.loadPending() || world.routineWaitsForFrame()) return {Wake::When::NextFrame, world.time()};
  if (const auto deadline = world.nextRoutineDeadline()) return {Wake::When::At, *deadline};
  return {};
}

std::optional<double> secondsUntilWake(const World& world) noexcept {
  const Wake w = nextWake(world);
  switch (w.when) {
    case Wake::When::NextFrame:
      return 0.0;
    case Wake::When::At:
      return std::max(0.0, w.at - world.time());
    case Wake::When::OnInput:
      break;
  }
  return std::nullopt;
}

}  // namespace engine
