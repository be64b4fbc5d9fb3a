// The five fruit levels as laid out: each can be played through by a child who knows no
// rules, fits a child's hands and eyes, and takes every fruit into its own basket.
#include <gtest/gtest.h>

#include "level_checks.h"
#include "minigames/fruit/basket_rules.h"
#include "navigation/chains.h"

namespace minigametest {
namespace {

class FruitLevel : public ::testing::TestWithParam<LevelCase> {};

TEST_P(FruitLevel, SolveCompletesItAndTheChainMovesOn) { expectSolveCompletes(GetParam()); }

TEST_P(FruitLevel, FitsAChild) { expectChildFriendlyLayout(GetParam().scene); }

TEST_P(FruitLevel, EveryFruitComesToRestInItsOwnBasket) {
  expectPicturesRestInTheirTargets(GetParam().scene, [](engine::GameObject& fruit) -> std::string {
    if (fruit.behaviour<game::Basket1>() || fruit.behaviour<game::Basket4>()) return game::kBasket1.targetTag;
    if (fruit.behaviour<game::Basket2>()) return game::kBasket2.targetTag;
    if (fruit.behaviour<game::Basket3>()) return game::kBasket3.targetTag;
    return "";
  });
}

INSTANTIATE_TEST_SUITE_P(Chain, FruitLevel, ::testing::ValuesIn(chainLevels("FruitLevel", 4, 5)), SceneName());

// At least one level brings its oranges onto the one spot of Basket4, inside the orange basket.
TEST(FruitLevels, OneOfThemPilesItsOrangesOntoTheFixedSpot) {
  int piled = 0;
  for (const char* scene : game::chainOf("FruitLevel").levelScenes()) {
    auto sim = enterLevel(scene);
    bool uses = false;
    for (engine::GameObject* o : sim->world().objects()) uses = uses || o->behaviour<game::Basket4>() != nullptr;
    if (!uses) continue;
    ++piled;
    engine::GameObject* basket = nullptr;
    for (engine::GameObject* o : sim->world().objects())
      if (o->tag() == "basket_orange") basket = o;
    ASSERT_NE(basket, nullptr) << scene;
    const engine::Vec3 c = basket->position();
    const engine::Vec2 half = basket->collider()->size * 0.5f;
    EXPECT_LT(std::abs(0.45f - c.x), half.x) << scene;
    EXPECT_LT(std::abs(-3.2f - c.y), half.y) << scene;
  }
  EXPECT_GE(piled, 1);
}

}  // namespace
}  // namespace minigametest
