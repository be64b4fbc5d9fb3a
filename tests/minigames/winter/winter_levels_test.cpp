// The three winter levels of the game's own content.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "level_checks.h"

namespace {

// Plays the three winter levels from the game's content under several fixed seeds, so a failing
// deal can be repeated. The parameterised tests solve each level, check its layout and compare the
// pictures on slots and draggables. A last test walks the whole chain in one simulator, where the
// shared catch count could carry over from level to level.
constexpr std::uint64_t kSeeds[] = {1, 2, 3, 4, 5, 6};

struct Level {
  leveltest::ChainLevel level;
  bool dealt;  // the slots get their pictures at random
};
constexpr Level kLevels[] = {{{"Winter", 1}, false}, {{"Winter", 2}, true}, {{"Winter", 3}, true}};

void PrintTo(const Level& l, std::ostream* os) { *os << l.level.scene(); }

class WinterLevel : public ::testing::TestWithParam<Level> {};

// Events from earlier levels stay in the list, so the start time separates one level's log lines
// from the rest.
std::vector<std::string> logsAfter(const std::vector<engine::Event>& events, double t) {
  std::vector<std::string> out;
  for (const auto& e : events)
    if (e.type == "log" && e.time >= t) out.push_back(e.fields["text"]);
  return out;
}

}  // namespace

TEST_P(WinterLevel, ChildWhoKnowsNoRulesCompletesItOnTheTimeline) {
  for (std::uint64_t seed : kSeeds) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const leveltest::LevelRun run = leveltest::solveLevel(GetParam().level.scene(), seed);
    EXPECT_EQ(run.catches, 5);
    EXPECT_EQ(run.picturesLeft, 0);
    leveltest::expectTimeline(run.completion, GetParam().level.next());
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(run.warnings.empty()) << run.warnings.front();
  }
}

TEST_P(WinterLevel, PicturesStartApartInsideTheArea) {
  for (std::uint64_t seed : kSeeds) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    leveltest::expectPlayableLayout(GetParam().level.scene(), seed);
  }
}

TEST_P(WinterLevel, EveryPictureHasExactlyOneSlotAndDealsDiffer) {
  std::set<std::string> deals;
  for (std::uint64_t seed : kSeeds) {
    auto sim = leveltest::startLevel(GetParam().level.scene(), seed);
    ASSERT_NE(sim, nullptr);
    std::multiset<std::string> slots, pictures;
    for (engine::GameObject* o : leveltest::targets(sim->world())) slots.insert(o->sprite()->sprite);
    for (engine::GameObject* o : leveltest::pictures(sim->world())) pictures.insert(o->sprite()->sprite);
    // Multisets keep duplicates, so a deal with two bells and no boots would fail even though it
    // has five pictures.
    const std::multiset<std::string> all{"bell", "did", "toy", "toy1", "boots"};
    EXPECT_EQ(slots, all);
    EXPECT_EQ(pictures, all);
    deals.insert(leveltest::shownPictures(sim->world(), "slot_") + "/ " +
                 leveltest::shownPictures(sim->world(), "picture_"));
  }
  // The level with fixed slots must give the same text for all six seeds; a dealt level must give
  // at least two different ones.
  EXPECT_EQ(deals.size() > 1, GetParam().dealt);
}

INSTANTIATE_TEST_SUITE_P(Chain, WinterLevel, ::testing::ValuesIn(kLevels),
                         [](const auto& p) { return p.param.level.scene(); });

TEST(WinterChain, TheCountStartsAgainInEveryLevel) {
  const game::Chain& winter = game::chainOf("Winter");
  auto sim = leveltest::startLevel(winter.levels[0], 4);
  ASSERT_NE(sim, nullptr);
  for (std::size_t n = 1; n <= winter.length(); ++n) {
    const std::string next = game::exitOf("Winter", n).next.name;
    SCOPED_TRACE(next);
    const double start = sim->world().time();
    EXPECT_EQ(sim->solve(), 5);
    EXPECT_EQ(logsAfter(sim->events().events, start), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    const engine::SceneDef* level = sim->world().currentScene();
    // The scene pointer changes when the next level is entered; the limit of 480 frames keeps a
    // level that does not move on from hanging the test.
    for (int f = 0; f < 8 * 60 && sim->world().currentScene() == level; ++f) sim->frames(1);
    ASSERT_EQ(sim->world().currentScene()->name, next);
    sim->frames(1);
  }
}
