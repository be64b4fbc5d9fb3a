// The three feeding levels of the game's own content, and the controllers that end them.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/world.h"
#include "level_checks.h"
#include "navigation/chains.h"

using leveltest::behaviourOf;

namespace {

// Fixed seeds keep failures repeatable. There must be enough of them for at least two deals to
// differ in every level.
constexpr std::uint64_t kSeeds[] = {1, 2, 3, 4, 5, 6};

// `fed` holds picture names, not object names, since the animals are told apart by what they show.
struct Level {
  leveltest::ChainLevel level;
  std::vector<std::string> fed;  // the animals its controller waits for
};
const Level kLevels[] = {
    {{"AnimalEat", 1}, {"cow", "cat", "dog"}},
    {{"AnimalEat", 2}, {"rabbit", "monkeyKing", "rat"}},
    {{"AnimalEat", 3}, {"dog", "cat", "rat"}},
};

// GoogleTest finds this by argument lookup and prints the scene's name for a failing parameter
// instead of its raw bytes.
void PrintTo(const Level& l, std::ostream* os) { *os << l.level.scene(); }

class FeedingLevel : public ::testing::TestWithParam<Level> {};

}  // namespace

// For each seed the run must make one catch per awaited animal, leave no picture over and then
// reach the next scene of the chain on time.
TEST_P(FeedingLevel, ChildWhoKnowsNoRulesCompletesItOnTheTimeline) {
  const Level& l = GetParam();
  for (std::uint64_t seed : kSeeds) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const leveltest::LevelRun run = leveltest::solveLevel(l.level.scene(), seed);
    EXPECT_EQ(run.catches, static_cast<int>(l.fed.size()));
    EXPECT_EQ(run.picturesLeft, 0);
    leveltest::expectTimeline(run.completion, l.level.next());
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(run.warnings.empty()) << run.warnings.front();
  }
}

TEST_P(FeedingLevel, PicturesStartApartInsideTheArea) {
  for (std::uint64_t seed : kSeeds) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    leveltest::expectPlayableLayout(GetParam().level.scene(), seed);
  }
}

TEST_P(FeedingLevel, EveryDealShowsTheAnimalsItWaitsForAndDealsDiffer) {
  const Level& l = GetParam();
  std::set<std::string> deals;
  for (std::uint64_t seed : kSeeds) {
    auto sim = leveltest::startLevel(l.level.scene(), seed);
    ASSERT_NE(sim, nullptr);
    const std::string shown = leveltest::shownPictures(sim->world(), "animal_");
    // The added space marks the end of the name, so a longer name that begins the same way does
    // not count. It relies on each name in the text being followed by a space, the last one
    // included.
    for (const auto& a : l.fed) EXPECT_NE(shown.find(a + " "), std::string::npos) << a << " missing from " << shown;
    deals.insert(shown);
  }
  EXPECT_GT(deals.size(), 1u);
}

// No food takes part: the test sets the gravity scale itself and follows the body from there, so a
// failure points at the hop and not at the matching.
TEST_P(FeedingLevel, AFedAnimalHopsAndLandsOnItsOwnSpot) {
  auto sim = leveltest::startLevel(GetParam().level.scene(), 1);
  ASSERT_NE(sim, nullptr);
  std::vector<engine::GameObject*> animals;
  for (engine::GameObject* o : sim->world().objects())
    if (o->name().rfind("animal_", 0) == 0) animals.push_back(o);
  ASSERT_FALSE(animals.empty());
  // Both lists are filled in the order of `animals`, so one index means the same animal in all
  // three.
  std::vector<float> start, highest;
  for (engine::GameObject* a : animals) {
    ASSERT_NE(a->body(), nullptr);
    EXPECT_EQ(a->body()->gravityScale, 0.0f) << "still until fed";
    start.push_back(a->position().y);
    highest.push_back(a->position().y);
    a->body()->gravityScale = 1;  // as a match does
  }
  for (int f = 0; f < 180; ++f) {
    sim->frames(1);
    for (std::size_t i = 0; i < animals.size(); ++i) {
      // The height is sampled after every frame, as the end position alone would not show whether
      // the animal had hopped. The small margin below the start allows for rounding.
      highest[i] = std::max(highest[i], animals[i]->position().y);
      EXPECT_GE(animals[i]->position().y, start[i] - 1e-4f);
    }
  }
  for (std::size_t i = 0; i < animals.size(); ++i) {
    SCOPED_TRACE(animals[i]->name());
    EXPECT_GT(highest[i], start[i] + 0.4f) << "a hop a child can see";
    // Half the picture's height is added to reach its top edge: a peak at 3.8 with a picture 2
    // high touches 4.8, still under the limit of 5.
    EXPECT_LE(highest[i] + animals[i]->sprite()->size.y / 2, 5.0f) << "the hop stays on screen";
    EXPECT_NEAR(animals[i]->position().y, start[i], 1e-4f) << "it lands where it stood";
  }
  EXPECT_FALSE(sim->world().animating()) << "and they come to rest";
}

// The scene name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Chain, FeedingLevel, ::testing::ValuesIn(kLevels),
                         [](const auto& p) { return p.param.level.scene(); });

namespace {

// Rule class and the flag name it is registered under. The flag spellings follow no pattern
// ("rightCat", "rightcow", "raghtrabbit"), so they are looked up here and must match the
// behaviours letter for letter.
constexpr const char* kRuleFlags[][2] = {{"RightCat", "rightCat"},     {"RightCow", "rightcow"},
                                         {"RightDog", "rightdog"},     {"RightMonkey", "rightmonkey"},
                                         {"RightMouse", "rightmouse"}, {"RightRabbit", "raghtrabbit"}};

// A controller with all six feeding rules beneath it, each on its own object "r_<class>".
std::string controllerScene(const std::string& controller, bool withMusic) {
  // All six rules are present whichever controller is tested, so one that waited for the wrong
  // animal would be caught.
  std::string kids;
  for (const auto& r : kRuleFlags)
    kids += std::string(kids.empty() ? "" : ", ") + R"({"name": "r_)" + r[0] + R"(", "behaviours": [{"class": ")" +
            r[0] + R"("}]})";
  // The music is in the scene but disabled. Leaving it out changes nothing else, which lets the
  // last check below blame its absence alone.
  const std::string music = withMusic ? R"(, {"class": "WinMusic", "enabled": false, "sourse": "."})" : "";
  return R"({"objects": [{"name": "level", "audio": {"clip": "victory"}, "behaviours": [{"class": ")" + controller +
         R"(", "EndScene": "prefab:overlay_level"})" + music + R"(], "children": [)" + kids + "]}]}";
}

// Gives "" for a class outside the table, so goals must be spelled as they are there.
std::string flagName(const std::string& cls) {
  for (const auto& r : kRuleFlags)
    if (cls == r[0]) return r[1];
  return "";
}

}  // namespace

// Three runs per controller: one of its flags missing, exactly its own flags set, and its own
// flags set without music. Each run starts a new game, so no flag carries over.
TEST(FeedingControllers, EachWaitsForItsThreeAnimalsThenMovesOn) {
  struct Case {
    const char* controller;
    std::vector<std::string> goals;
    std::size_t level;  // of the chain, which it ends
  };
  const Case cases[] = {
      {"WinAnimal", {"RightCow", "RightCat", "RightDog"}, 1},
      {"WinAnimalTwo", {"RightRabbit", "RightMonkey", "RightMouse"}, 2},
      {"WinAnimalThree", {"RightDog", "RightCat", "RightMouse"}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.controller);
    // Every flag but one of its own: it waits, however long.
    for (const auto& missing : c.goals) {
      auto g = leveltest::fixtureGame(controllerScene(c.controller, true));
      // For WinAnimal without RightCow, the five others are set, RightMonkey included. This shows
      // that other animals' flags cannot stand in for a missing one.
      for (const auto& r : kRuleFlags)
        if (r[0] != missing) leveltest::setFlag(*behaviourOf(*g, std::string("r_") + r[0], r[0]), r[1], true);
      // These 480 frames exceed the 360 in which the winning run below must finish, so a late
      // completion would still be seen.
      g->frames(8 * 60);
      const auto done = leveltest::completionOf(g->events.events, 0.02);
      EXPECT_FALSE(done.victory) << "without " << missing;
      EXPECT_FALSE(done.next) << "without " << missing;
    }
    // Its own three flags and no others: the level is won.
    auto g = leveltest::fixtureGame(controllerScene(c.controller, true));
    // The other three flags stay false, which proves that the controller does not ask for them.
    for (const auto& goal : c.goals) leveltest::setFlag(*behaviourOf(*g, "r_" + goal, goal), flagName(goal), true);
    g->frames(6 * 60);
    leveltest::expectTimeline(leveltest::completionOf(g->events.events, 0.02),
                              game::exitOf("AnimalEat", c.level).next.name);
    // Without its victory music it never completes.
    auto silent = leveltest::fixtureGame(controllerScene(c.controller, false));
    // The same flags as in the winning run, so the missing music is the only difference.
    for (const auto& goal : c.goals) leveltest::setFlag(*behaviourOf(*silent, "r_" + goal, goal), flagName(goal), true);
    silent->frames(6 * 60);
    EXPECT_FALSE(leveltest::completionOf(silent->events.events, 0.02).next);
  }
}
