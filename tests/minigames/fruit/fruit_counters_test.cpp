// The fruit counters: only their own tag counts, the flag comes with the third entry and
// the count goes on; and the fruit controllers, which wait for all three flags.
#include "minigames/fruit/fruit_counters.h"

#include <gtest/gtest.h>

#include "minigame_fixture.h"
#include "minigames/fruit/fruit_controllers.h"
#include "navigation/chains.h"

namespace minigametest {
namespace {

using engine::Vec2;

// The counters are distinct types, so the case carries function pointers made from countOf and
// fullOf. That lets one parameterised test read the count and flag of whichever class it was
// given.
struct CounterCase {
  const char* cls;
  const char* tag;
  int (*count)(engine::GameObject&);
  bool (*full)(engine::GameObject&);
};

template <class T>
int countOf(engine::GameObject& o) {
  // The object must carry a T, because the result of the lookup is dereferenced directly.
  return o.behaviour<T>()->count();
}
template <class T>
bool fullOf(engine::GameObject& o) {
  return o.behaviour<T>()->flag;
}

const char* const kTags[] = {"first", "second", "third"};

// A counter at the origin and four plain pictures of each tag waiting in a row.
json countingScene(const char* cls) {
  // The array and object are spelled out because nested braces around a single element are
  // ambiguous in nlohmann::json: they may be read as a copy of that element instead of a list
  // holding it.
  json objects = json::array({target("counter", "basket", {0, 0}, {2, 2}, json::array({json::object({{"class", cls}})}))});
  // The rows must start clear of the counter, or pictures would be counted before the test moves
  // them. The closest one, "third_3" at (-2.4, 1), reaches x = -2, and the counter begins at x =
  // -1.
  for (int t = 0; t < 3; ++t)
    for (int i = 0; i < 4; ++i)
      objects.push_back({{"name", std::string(kTags[t]) + "_" + std::to_string(i)},
                         {"tag", kTags[t]},
                         {"position", {-6 + 1.2 * i, 4 - 1.5 * t}},
                         {"collider", {{"shape", "circle"}, {"radius", 0.4}}}});
  return objects;
}

class FruitCounter : public ::testing::TestWithParam<CounterCase> {};

TEST_P(FruitCounter, IsFullFromTheThirdEntryOfItsTagAndGoesOnCounting) {
  const CounterCase& c = GetParam();
  Level level(countingScene(c.cls));
  engine::GameObject& counter = level.obj("counter");
  // Runs a frame after each move so that the world sees the entries one at a time. The pictures
  // are not moved away again and pile up on the counter.
  auto enter = [&](const std::string& name) {
    level.obj(name).setPosition({0, 0, 0});
    level.frames(1);
  };
  // The eight pictures of the other tags go in first and stay, so the counting below also happens
  // in a crowded basket.
  for (const char* tag : kTags)
    if (std::string(tag) != c.tag)
      for (int i = 0; i < 4; ++i) enter(std::string(tag) + "_" + std::to_string(i));
  EXPECT_EQ(c.count(counter), 0) << "other kinds never count";
  EXPECT_FALSE(c.full(counter));

  const std::string own = c.tag;
  enter(own + "_0");
  enter(own + "_1");
  EXPECT_EQ(c.count(counter), 2);
  EXPECT_FALSE(c.full(counter)) << "two are not enough";
  enter(own + "_2");
  EXPECT_EQ(c.count(counter), 3);
  EXPECT_TRUE(c.full(counter));

  level.obj(own + "_0").setPosition({6, 0, 0});
  // This frame lets the counter see the picture leave. Without it the move out and back would fall
  // between two frames and be no new entry. The count then reaches 4 with three own pictures
  // inside: it counts entries, not contents.
  level.frames(1);
  enter(own + "_0");
  EXPECT_EQ(c.count(counter), 4) << "a repeated entry counts too";
  EXPECT_TRUE(c.full(counter));
}

INSTANTIATE_TEST_SUITE_P(Kinds, FruitCounter,
                         ::testing::Values(CounterCase{"one", "first", countOf<game::one>, fullOf<game::one>},
                                           CounterCase{"two", "second", countOf<game::two>, fullOf<game::two>},
                                           CounterCase{"three", "third", countOf<game::three>, fullOf<game::three>}),
                         [](const auto& p) { return std::string(p.param.cls); });

// A controller and the level of its chain that it ends.
struct ControllerCase {
  const char* cls;
  // Counted from 1, as game::exitOf takes it.
  std::size_t level;
};

class FruitController : public ::testing::TestWithParam<ControllerCase> {};

TEST_P(FruitController, CompletesOnlyWithAllThreeCountersFullAndMovesOn) {
  const ControllerCase& c = GetParam();
  // The victory music sits two levels below the controller, beside the counters.
  std::string scene = R"([
    {"name": "level", "behaviours": [{"class": "CLASS", "EndScene": "prefab:overlay"}], "children": [
      {"name": "baskets", "children": [
        {"name": "b1", "behaviours": [{"class": "one"}]},
        {"name": "b2", "behaviours": [{"class": "two"}]},
        {"name": "b3", "behaviours": [{"class": "three"}], "children": [
          {"name": "music", "audio": {"clip": "victory"},
           "behaviours": [{"class": "WinMusic", "enabled": false, "sourse": "."}]}]}]}]}])";
  // find() is case-sensitive, so it skips the lower-case "class" keys and hits the placeholder; 5
  // is the placeholder's length.
  scene.replace(scene.find("CLASS"), 5, c.cls);
  Level level(json::parse(scene));
  // The flags are set by hand, without any fruit, so the test covers the controller alone. The
  // middle counter is the one left open.
  level.get<game::one>("b1")->flag = true;
  level.get<game::three>("b3")->flag = true;
  // Longer than the 400 frames that later suffice for the whole ending, so an ending begun too
  // early would have shown by now.
  level.frames(600);
  EXPECT_EQ(level.soundsFrom("music"), 0) << "two of three counters full: the level goes on";
  EXPECT_TRUE(level.events("spawn").empty());
  // The single scene event is the entry into the level itself.
  EXPECT_EQ(level.events("scene").size(), 1u);

  level.get<game::two>("b2")->flag = true;
  level.frames(1);
  // Read right after the frame in which the controller can first see the third flag. The victory
  // sound must carry exactly this time, and both delays are measured from it.
  const double completed = level.world().time();
  level.frames(400);
  const Completion done = completionOf(level.allEvents(), "victory", "overlay");
  EXPECT_DOUBLE_EQ(done.victory, completed);
  EXPECT_EQ(done.victorySounds, 1);
  EXPECT_NEAR(done.overlay - completed, 4.0, kFrame + 1e-6);
  EXPECT_EQ(done.overlays, 1);
  // The scene change gets two frames of slack, one more than the overlay.
  EXPECT_NEAR(done.next - completed, 5.0, 2 * kFrame + 1e-6);
  EXPECT_EQ(done.nextScene, game::exitOf("FruitLevel", c.level).next.name);
}

INSTANTIATE_TEST_SUITE_P(Chain, FruitController,
                         ::testing::Values(ControllerCase{"Win", 1}, ControllerCase{"Win1", 2},
                                           ControllerCase{"Win2", 3}, ControllerCase{"Win3", 4},
                                           ControllerCase{"Win4", 5}),
                         [](const auto& p) { return std::string(p.param.cls); });

}  // namespace
}  // namespace minigametest
