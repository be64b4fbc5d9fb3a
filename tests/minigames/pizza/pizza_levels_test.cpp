// The three pizza levels as laid out: each can be played through by a child who knows no
// rules, fits a child's hands and eyes, and puts every topping on its own spot.
#include <gtest/gtest.h>

#include <set>

#include "level_checks.h"
#include "minigames/pizza/ingredient_rules.h"
#include "navigation/chains.h"

namespace minigametest {
namespace {

std::string placeOf(engine::GameObject& topping) {
  if (topping.behaviour<game::PizzaOne>()) return game::kPizzaOne.placeTag;
  if (topping.behaviour<game::PizzaTwo>()) return game::kPizzaTwo.placeTag;
  if (topping.behaviour<game::PizzaThree>()) return game::kPizzaThree.placeTag;
  if (topping.behaviour<game::PizzaFour>()) return game::kPizzaFour.placeTag;
  return "";
}

class PizzaLevel : public ::testing::TestWithParam<LevelCase> {};

TEST_P(PizzaLevel, SolveCompletesItAndTheChainMovesOn) { expectSolveCompletes(GetParam()); }

TEST_P(PizzaLevel, FitsAChild) { expectChildFriendlyLayout(GetParam().scene); }

TEST_P(PizzaLevel, EveryToppingComesToRestOnItsOwnSpot) { expectPicturesRestInTheirTargets(GetParam().scene, placeOf); }

INSTANTIATE_TEST_SUITE_P(Chain, PizzaLevel, ::testing::ValuesIn(chainLevels("PizzaLevel", 3, 4)), SceneName());

// Every right drop sounds: each topping of every level has a placing sound of its own,
// laid out disabled. (A sound shared on a common ancestor would pop at the first catch
// only; the rule tests keep that case on a small scene.)
TEST(PizzaLevels, EveryToppingHasItsOwnPlacingSound) {
  for (const char* scene : game::chainOf("PizzaLevel").levelScenes()) {
    auto sim = enterLevel(scene);
    std::set<const game::WinMusic*> sounds;
    int toppings = 0;
    for (engine::GameObject* o : sim->world().objects()) {
      if (placeOf(*o).empty()) continue;
      ++toppings;
      const game::WinMusic* m = o->behaviourInParent<game::WinMusic>();
      ASSERT_NE(m, nullptr) << scene << ": " << o->name() << " has no placing sound";
      EXPECT_FALSE(m->enabled()) << scene;
      EXPECT_EQ(&m->object(), o) << scene << ": " << o->name() << " shares its placing sound";
      sounds.insert(m);
    }
    EXPECT_EQ(toppings, 4) << scene;
    EXPECT_EQ(sounds.size(), 4u) << scene;
  }
}

}  // namespace
}  // namespace minigametest
