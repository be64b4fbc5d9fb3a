// The three pizza levels as laid out: each can be played through by a child who knows no
// rules, fits a child's hands and eyes, and puts every topping on its own spot.
#include <gtest/gtest.h>

#include <set>

#include "level_checks.h"
#include "minigames/pizza/ingredient_rules.h"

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

INSTANTIATE_TEST_SUITE_P(Chain, PizzaLevel,
                         ::testing::Values(LevelCase{"Pizza", "pizza_2", 3, 4}, LevelCase{"pizza_2", "pizza_3", 3, 4},
                                           LevelCase{"pizza_3", "Choose", 3, 4}),
                         SceneName());

// One level lets its toppings share one placing sound on a common ancestor, another gives
// each topping its own; every one is laid out disabled.
TEST(PizzaLevels, ShareThePlacingSoundInOneLevelAndNotInAnother) {
  int shared = 0, own = 0;
  for (const char* scene : {"Pizza", "pizza_2", "pizza_3"}) {
    auto sim = enterLevel(scene);
    std::set<const game::WinMusic*> sounds;
    int toppings = 0, onThemselves = 0;
    for (engine::GameObject* o : sim->world().objects()) {
      if (placeOf(*o).empty()) continue;
      ++toppings;
      const game::WinMusic* m = o->behaviourInParent<game::WinMusic>();
      ASSERT_NE(m, nullptr) << scene << ": " << o->name() << " has no placing sound";
      EXPECT_FALSE(m->enabled()) << scene;
      sounds.insert(m);
      if (&m->object() == o) ++onThemselves;
    }
    EXPECT_EQ(toppings, 4) << scene;
    if (sounds.size() == 1) ++shared;
    if (onThemselves == 4) ++own;
  }
  EXPECT_GE(shared, 1);
  EXPECT_GE(own, 1);
}

}  // namespace
}  // namespace minigametest
