// The monkey: seeded random pointer traffic, frame-time jumps, focus changes, scene
// loads and restarts over every scene of the game, with checks after each event and,
// every so many events, a return to the main menu and a level completed by `solve`.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "game_probe.h"

namespace soak {

struct SoakConfig {
  std::uint64_t seed = 1;
  long long events = 1000000;
  long long checkpointEvery = 10000;
  long long replayFrom = -1;  // from this event on, print each event and the state after it
};

struct SoakResult {
  long long events = 0;  // events that ran to the end of their checks
  long long frames = 0;
  int checkpoints = 0;
  int levelsSolved = 0;
  std::set<std::string> levelsSkipped;  // levels without draggable pictures yet
  std::size_t mostObjects = 0;
  long long warnings = 0;  // diagnostics: missing references and the like
  std::string failure;     // empty when every check held
  long long failedAt = -1;
};

// Runs the soak; a failed check ends it (its message and context go to stderr).
[[nodiscard]] SoakResult runSoak(const gameprobe::GameContent& content, const SoakConfig& config);

}  // namespace soak
