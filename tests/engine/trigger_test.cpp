// Trigger contacts: new overlaps reach both sides; leaving and entering again counts again.
#include "test_support.h"

#include "engine/trigger_grid.h"
#include "platform/common/seeded_random.h"

using namespace enginetest;

TEST(Triggers, EntryReachesBothSidesAndReentryCountsAgain) {
  TestGame g;
  g.addScene("s", R"({"objects": [
    {"name": "basket", "position": [0, 0], "collider": {"size": [2, 2], "trigger": true}, "behaviours": [{"class": "Recorder"}]},
    {"name": "fruit", "position": [5, 0], "collider": {"shape": "circle", "radius": 0.5}, "behaviours": [{"class": "Recorder"}]},
    {"name": "wall", "position": [5, 0], "collider": {"size": [1, 1]}, "behaviours": [{"class": "Recorder"}]}]})");
  g.start("s");
  calls.clear();
  // Hands over the entries since the last call and empties the log, so each check sees only its
  // own frames.
  auto enters = [] {
    std::vector<std::string> out;
    for (const auto& c : calls)
      if (c.find(":enter") != std::string::npos) out.push_back(c);
    calls.clear();
    return out;
  };
  EXPECT_EQ(enters(), std::vector<std::string>{}) << "two solid colliders make no contact";
  // The fruit's left edge is now at 1.4 - 0.5 = 0.9, inside the basket's right edge at 1, and well
  // away from the wall.
  g.obj("fruit")->setPosition({1.4f, 0, 0});
  g.frames(1);
  EXPECT_EQ(enters(), (std::vector<std::string>{"basket:enter fruit", "fruit:enter basket"}));
  g.frames(5);
  EXPECT_EQ(enters(), std::vector<std::string>{}) << "staying inside is not a new entry";
  // The frame run out here is what ends the contact; going straight from 1.4 to 0 would count as
  // staying inside.
  g.obj("fruit")->setPosition({3, 0, 0});
  g.frames(1);
  g.obj("fruit")->setPosition({0, 0, 0});
  g.frames(1);
  EXPECT_EQ(enters(), (std::vector<std::string>{"basket:enter fruit", "fruit:enter basket"}));
  // The fruit does not move, so only the inactive frame can end the contact.
  g.obj("fruit")->setActive(false);
  g.frames(1);
  g.obj("fruit")->setActive(true);
  g.frames(1);
  EXPECT_EQ(enters(), (std::vector<std::string>{"basket:enter fruit", "fruit:enter basket"}))
      << "deactivating leaves the contact";
}

TEST(TriggerGrid, FindsTheSamePairsAsCheckingEveryPair) {
  // A fixed seed, so a failure comes back with the same shapes.
  platform::SeededRandom rng(3);
  std::vector<engine::TriggerGrid::Shape> shapes;
  for (int i = 0; i < 400; ++i) {
    engine::TriggerGrid::Shape s;
    s.center = {static_cast<float>(rng.range(-900, 900)) / 100.0f, static_cast<float>(rng.range(-500, 500)) / 100.0f};
    s.circle = rng.range(0, 2) == 0;
    const float r = static_cast<float>(rng.range(5, 120)) / 100.0f;
    s.half = s.circle ? engine::Vec2{r, r} : engine::Vec2{r, static_cast<float>(rng.range(5, 120)) / 100.0f};
    s.trigger = rng.range(0, 3) != 0;
    shapes.push_back(s);
  }
  auto got = engine::TriggerGrid::overlaps(shapes);
  // The wanted pairs are built in ascending order, so the found ones are sorted to match; a pair
  // found twice stays twice and fails the comparison.
  std::sort(got.begin(), got.end());
  std::vector<std::pair<std::uint32_t, std::uint32_t>> want;
  for (std::uint32_t i = 0; i < shapes.size(); ++i)
    for (std::uint32_t j = i + 1; j < shapes.size(); ++j)
      if ((shapes[i].trigger || shapes[j].trigger) && engine::TriggerGrid::overlap(shapes[i], shapes[j]))
        want.emplace_back(i, j);
  EXPECT_EQ(got, want);
  // Two empty lists would compare equal too, so the shapes must be shown to overlap often.
  EXPECT_GT(want.size(), 50u);
}
