// The whole game played from a script of game-sim's commands (whole_game.sim), counting
// the levels that the script's `solve` finishes.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "platform/headless/simulator.h"

namespace bench {

struct WholeGame {
  long long frames = 0;              // frames the world ran
  int levels = 0;                    // `solve` commands run on a level scene
  int completed = 0;                 // ... after which the level moved on
  std::vector<std::string> stuck;    // the levels that did not move on
  std::string error;                 // the first bad line, if any (the rest is not run)
};

// Runs the script's commands in turn. A `solve` on a level scene counts as completed when
// the scene has changed once the command after it (the wait for the level's end) has run.
WholeGame playScript(headless::Simulator& sim, std::istream& script);

// The script in the checkout: bench/whole_game.sim.
[[nodiscard]] std::string wholeGameScriptPath();

}  // namespace bench
