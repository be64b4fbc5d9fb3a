// The checks every real level of the fruit, toy-room and pizza chains must pass, run over
// the game's own content through the headless simulator.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "minigame_fixture.h"
#include "platform/headless/simulator.h"

namespace minigametest {

struct LevelCase {
  std::string scene;  // the level's scene name
  std::string next;   // the scene its controller loads
  double overlayDelay;
  double nextDelay;
};

// The levels of the chain that `button` starts, in the chains table's order, each with
// the scene its controller loads and the chain's two delays.
std::vector<LevelCase> chainLevels(const char* button, double overlayDelay, double nextDelay);

// Prints the scene name as the test's parameter name.
struct SceneName {
  std::string operator()(const ::testing::TestParamInfo<LevelCase>& info) const { return info.param.scene; }
};

// A simulator over the game's own content that has entered `scene` (its first frame ran).
std::unique_ptr<headless::Simulator> enterLevel(const std::string& scene);

// `solve` from the level's first frame completes it: the victory sound once, the overlay
// copy `overlayDelay` later and the next scene `nextDelay` later, each within a frame.
void expectSolveCompletes(const LevelCase& level);

// What a child needs: pictures 1.2 to 2 units across with colliders a bit smaller, all
// inside the visible area and their play area, none touching another picture, a target
// or the home button at the start; targets of different kinds far enough apart that a
// picture cannot touch two at once; the home button in the top-left corner.
void expectChildFriendlyLayout(const std::string& scene);

// The tag of the target a picture belongs to ("" for an object that is not a picture).
using TargetTag = std::function<std::string(engine::GameObject& picture)>;

// Each picture dropped on its own target is caught and comes to rest inside that target.
void expectPicturesRestInTheirTargets(const std::string& scene, const TargetTag& targetOf);

}  // namespace minigametest
