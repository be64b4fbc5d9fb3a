// The three toy-room levels as laid out: each can be played through by a child who knows
// no rules, fits a child's hands and eyes, and takes every toy into its own box.
#include <gtest/gtest.h>

#include "level_checks.h"
#include "minigames/toys/toy_rules.h"

namespace minigametest {
namespace {

class ToyLevel : public ::testing::TestWithParam<LevelCase> {};

TEST_P(ToyLevel, SolveCompletesItAndTheChainMovesOn) { expectSolveCompletes(GetParam()); }

TEST_P(ToyLevel, FitsAChild) { expectChildFriendlyLayout(GetParam().scene); }

TEST_P(ToyLevel, EveryToyComesToRestInItsOwnBox) {
  expectPicturesRestInTheirTargets(GetParam().scene, [](engine::GameObject& toy) -> std::string {
    if (toy.behaviour<game::ToyOne>()) return game::kToyOne.targetTag;
    if (toy.behaviour<game::ToyTwo>()) return game::kToyTwo.targetTag;
    if (toy.behaviour<game::ToyThree>()) return game::kToyThree.targetTag;
    return "";
  });
}

INSTANTIATE_TEST_SUITE_P(Chain, ToyLevel, ::testing::ValuesIn(chainLevels("ToysLevel", 4, 5)), SceneName());

}  // namespace
}  // namespace minigametest
