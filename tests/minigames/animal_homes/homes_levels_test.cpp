// The three animal-homes levels of the game's own content, and the controllers that end them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "level_checks.h"
#include "navigation/chains.h"

using leveltest::behaviourOf;

namespace {

using leveltest::ChainLevel;
// Level numbers count from 1, and each entry looks up both its scene and its successor in the
// chains table, so no scene names are repeated here.
constexpr ChainLevel kLevels[] = {{"AnimalHouseLevel", 1}, {"AnimalHouseLevel", 2}, {"AnimalHouseLevel", 3}};

class HomesLevel : public ::testing::TestWithParam<ChainLevel> {};

// The pictures a child knows each animal (by tag) and each home (by rule) by.
const std::map<std::string, std::set<std::string>> kAnimalPictures = {
    {"Ant", {"ant"}}, {"Bee", {"bee"}},           {"Fish", {"tropical_fish", "fish"}},
    {"Fox", {"fox"}}, {"Squirrel", {"squirrel"}}, {"Toad", {"frog"}}};
// Keyed by class name, hence "Squrrel" here where the animals' tag is "Squirrel"; kResidentTags
// links the two spellings.
const std::map<std::string, std::set<std::string>> kHomePictures = {
    {"Ant", {"mountain", "rock"}}, {"Bee", {"honey_pot"}}, {"Fish", {"water_wave"}}, {"Fox", {"hole"}},
    {"Squrrel", {"tree", "log"}},  {"Toad", {"lotus"}}};
// The tag of the animal each home (by rule) takes.
const std::map<std::string, std::string> kResidentTags = {{"Ant", "Ant"}, {"Bee", "Bee"},           {"Fish", "Fish"},
                                                          {"Fox", "Fox"}, {"Squrrel", "Squirrel"}, {"Toad", "Toad"}};

}  // namespace

TEST_P(HomesLevel, ChildWhoKnowsNoRulesCompletesItOnTheTimeline) {
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const leveltest::LevelRun run = leveltest::solveLevel(GetParam().scene(), seed);
    // One catch for each of the six animals. If the content did not load, the run is empty and
    // fails here with 0.
    EXPECT_EQ(run.catches, 6);
    EXPECT_EQ(run.picturesLeft, 0);
    leveltest::expectTimeline(run.completion, GetParam().next());
    // The message is evaluated only when the expectation fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(run.warnings.empty()) << run.warnings.front();
  }
}

TEST_P(HomesLevel, PicturesStartApartInsideTheArea) { leveltest::expectPlayableLayout(GetParam().scene(), 1); }

// Checks the homes first, then the faint copies in them, then the animals, all on the level's
// first frame while every animal can still be moved and is found by pictures().
TEST_P(HomesLevel, EveryAnimalAndEveryHomeShowsItsOwnPicture) {
  auto sim = leveltest::startLevel(GetParam().scene(), 1);
  ASSERT_NE(sim, nullptr);
  std::set<std::string> homes;
  for (engine::GameObject* home : leveltest::targets(sim->world()))
    for (const auto& [cls, shown] : kHomePictures)
      if (leveltest::behaviourNamed(*home, cls)) {
        // insert reports false for a class already seen. Together with the size check after the
        // loop this means exactly one home of each kind.
        EXPECT_TRUE(homes.insert(cls).second) << "a second " << cls;
        EXPECT_TRUE(shown.count(home->sprite()->sprite)) << home->name() << " shows " << home->sprite()->sprite;
      }
  EXPECT_EQ(homes.size(), 6u) << "all six homes";
  std::set<std::string> tags;
  // Each home shows a faint copy of the very picture of the animal that lives there.
  for (engine::GameObject* home : leveltest::targets(sim->world())) {
    std::string tag;
    for (const auto& [cls, animalTag] : kResidentTags)
      if (leveltest::behaviourNamed(*home, cls)) tag = animalTag;
    // A target without any of the six home classes has no resident and is passed over.
    if (tag.empty()) continue;
    // A set, because animals with one tag may show different pictures, as Fish can; the copy may
    // match any of them.
    std::set<std::string> residents;
    for (engine::GameObject* a : leveltest::pictures(sim->world()))
      if (a->tag() == tag) residents.insert(a->sprite()->sprite);
    int copies = 0;
    for (engine::GameObject* child : home->children()) {
      const engine::SpriteRenderer* s = child->sprite();
      // Children without a visible sprite, or showing something other than a resident, are
      // decoration and do not count as copies.
      if (!s || !s->enabled || !residents.count(s->sprite)) continue;
      ++copies;
      // The alpha must lie strictly between 60 and 160, so 61 and 159 are the outermost values
      // that pass.
      EXPECT_LT(s->color.a, 160) << home->name() << ": the copy of " << s->sprite << " is not faint";
      EXPECT_GT(s->color.a, 60) << home->name() << ": the copy of " << s->sprite << " can hardly be seen";
      EXPECT_GT(s->order, home->sprite()->order) << home->name() << ": the copy is hidden behind the home";
    }
    EXPECT_EQ(copies, 1) << home->name() << " shows its animal once";
  }
  for (engine::GameObject* a : leveltest::pictures(sim->world())) {
    SCOPED_TRACE(a->name());
    auto it = kAnimalPictures.find(a->tag());
    // Must stop the test here, since the iterator is dereferenced on the next line.
    ASSERT_NE(it, kAnimalPictures.end()) << "tag " << a->tag();
    EXPECT_TRUE(it->second.count(a->sprite()->sprite)) << a->sprite()->sprite;
    tags.insert(a->tag());
    ASSERT_NE(a->animation(), nullptr);
    // A fish has to swim from the start, while the others only need "renderAnim" among their
    // clips, ready for the home to play.
    if (a->tag() == "Fish")
      EXPECT_EQ(a->animation()->defaultClip, "swim");
    else
      EXPECT_NE(std::find(a->animation()->clips.begin(), a->animation()->clips.end(), "renderAnim"),
                a->animation()->clips.end());
  }
  EXPECT_EQ(tags.size(), 6u);
}

// The scene name becomes part of the test name, so it must be unique among the levels and hold
// only characters that GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Chain, HomesLevel, ::testing::ValuesIn(kLevels),
                         [](const auto& p) { return p.param.scene(); });

namespace {

constexpr const char* kHomeFlags[][2] = {{"Ant", "ant"}, {"Bee", "bee"},          {"Fish", "fish"},
                                         {"Fox", "fox"}, {"Squrrel", "squirrel"}, {"Toad", "toad"}};

// A controller with the six homes beneath it, each on its own object "h_<class>".
std::string controllerScene(const std::string& controller, bool withMusic) {
  // The homes get no colliders and there are no animals, so their flags change only when the test
  // sets them.
  std::string kids;
  for (const auto& h : kHomeFlags)
    kids += std::string(kids.empty() ? "" : ", ") + R"({"name": "h_)" + h[0] + R"(", "behaviours": [{"class": ")" +
            h[0] + R"("}]})";
  // The victory clip stays on the level object in both variants; what the silent one lacks is the
  // behaviour that gets it played.
  const std::string music = withMusic ? R"(, {"class": "WinMusic", "enabled": false, "sourse": "."})" : "";
  return R"({"objects": [{"name": "level", "audio": {"clip": "victory"}, "behaviours": [{"class": ")" + controller +
         R"(", "EndScene": "prefab:overlay_level"})" + music + R"(], "children": [)" + kids + "]}]}";
}

}  // namespace

// Runs eight games for each controller: six with one home left empty, one complete and one without
// music.
TEST(HomesControllers, EachWaitsForAllSixHomesThenMovesOnWithOrWithoutMusic) {
  // Each controller with the level of the chain that it ends.
  const std::pair<const char*, std::size_t> cases[] = {{"WinPuzzle", 1}, {"WinPuzzle1", 2}, {"WinPuzzle2", 3}};
  for (const auto& [controller, level] : cases) {
    const std::string next = game::exitOf("AnimalHouseLevel", level).next.name;
    SCOPED_TRACE(controller);
    for (const auto& missing : kHomeFlags) {
      auto g = leveltest::fixtureGame(controllerScene(controller, true));
      // Both names come from the same table, so comparing the pointers is enough to leave out the
      // missing home.
      for (const auto& h : kHomeFlags)
        if (h[0] != missing[0]) leveltest::setFlag(*behaviourOf(*g, std::string("h_") + h[0], h[0]), h[1], true);
      // Eight seconds, well past the five that a finished level needs, so an empty `next` means
      // the controller is still waiting and is not just late.
      g->frames(8 * 60);
      EXPECT_FALSE(leveltest::completionOf(g->events.events, 0.02).next) << "without " << missing[0];
    }
    auto g = leveltest::fixtureGame(controllerScene(controller, true));
    for (const auto& h : kHomeFlags) leveltest::setFlag(*behaviourOf(*g, std::string("h_") + h[0], h[0]), h[1], true);
    g->frames(6 * 60);
    leveltest::expectTimeline(leveltest::completionOf(g->events.events, 0.02), next);

    // The routines are started before the music is looked up: a silent level moves on.
    auto silent = leveltest::fixtureGame(controllerScene(controller, false));
    for (const auto& h : kHomeFlags)
      leveltest::setFlag(*behaviourOf(*silent, std::string("h_") + h[0], h[0]), h[1], true);
    silent->frames(6 * 60);
    const auto done = leveltest::completionOf(silent->events.events, 0.02);
    // Without a victory sound there is no T to measure from, so expectTimeline cannot be used. The
    // distance from overlay to next scene is checked instead: 5 s - 4 s = 1 s, give or take about
    // one frame.
    EXPECT_FALSE(done.victory);
    ASSERT_TRUE(done.overlay);
    ASSERT_TRUE(done.next);
    EXPECT_EQ(done.nextScene, next);
    EXPECT_NEAR(*done.next - *done.overlay, 1.0, 0.02);
  }
}
