// Trigger contacts in a crowd: each frame, exactly the pairs that overlap now and did not
// in the frame before enter, on both sides, once; spawning more colliders changes no
// contact that holds; a new scene starts with no contacts.
#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/trigger_contacts.h"
#include "engine/trigger_grid.h"
#include "fast_path_fixture.h"

namespace {

using nlohmann::json;
using Entry = std::pair<std::string, std::string>;

std::string crowd(int count) {
  json objects = json::array();
  for (int i = 0; i < count; ++i)
    objects.push_back({{"name", "c" + std::to_string(i)},
                       {"position", {0, 0}},
                       {"collider", {{"shape", i % 2 ? "circle" : "box"}, {"radius", 0.4}, {"size", {0.8, 0.6}}, {"trigger", i % 3 == 0}}},
                       {"behaviours", json::array({{{"class", "Toucher"}}})}});
  return json{{"objects", objects}}.dump();
}

engine::TriggerGrid::Shape shapeOf(engine::GameObject& o) {
  const engine::Collider& c = *o.collider();
  engine::TriggerGrid::Shape s;
  s.center = {o.position().x + c.offset.x, o.position().y + c.offset.y};
  s.circle = c.shape == engine::Collider::Shape::Circle;
  s.half = s.circle ? engine::Vec2{c.radius, c.radius} : engine::Vec2{c.size.x / 2, c.size.y / 2};
  s.trigger = c.trigger;
  return s;
}

// The pairs of objects (by name, lower name first) that overlap where they stand.
std::set<Entry> overlapping(const std::vector<engine::GameObject*>& objects) {
  std::set<Entry> out;
  for (std::size_t i = 0; i < objects.size(); ++i)
    for (std::size_t j = i + 1; j < objects.size(); ++j) {
      const auto a = shapeOf(*objects[i]), b = shapeOf(*objects[j]);
      if ((a.trigger || b.trigger) && engine::TriggerGrid::overlap(a, b))
        out.insert(std::minmax(objects[i]->name(), objects[j]->name()));
    }
  return out;
}

// The entries of the last frame as pairs, checking that each came from both sides.
std::set<Entry> enteredPairs() {
  std::multiset<Entry> seen;
  for (const auto& [self, other] : benchtest::entries) seen.insert({self, other});
  std::set<Entry> pairs;
  for (const auto& [self, other] : benchtest::entries) {
    EXPECT_EQ(seen.count({self, other}), 1u) << self << " entered " << other << " more than once";
    EXPECT_EQ(seen.count({other, self}), 1u) << other << " did not enter " << self;
    pairs.insert(std::minmax(self, other));
  }
  benchtest::entries.clear();
  return pairs;
}

TEST(Contacts, EveryFrameTheNewOverlapsEnterOnBothSidesOnce) {
  benchtest::Fixture game;
  game.addScene("crowd", crowd(300));
  engine::World* world = game.start("crowd");
  ASSERT_NE(world, nullptr);
  const auto objects = world->objects();
  platform::SeededRandom rng(21);
  std::set<Entry> before = overlapping(objects);  // all at one spot at the start
  EXPECT_EQ(enteredPairs(), before);
  std::size_t fresh = 0;
  for (int frame = 0; frame < 12; ++frame) {
    // Scatter a part of the crowd each frame, in an area that shrinks: pairs end, begin
    // and hold.
    const float side = 12.0f - static_cast<float>(frame);
    for (std::size_t i = 0; i < objects.size(); ++i)
      if (rng.range(0, 3) == 0)
        objects[i]->setPosition({static_cast<float>(rng.range(-500, 500)) / 1000.0f * side,
                                 static_cast<float>(rng.range(-500, 500)) / 1000.0f * side, 0});
    world->step(1.0 / 60);
    const std::set<Entry> now = overlapping(objects);
    std::set<Entry> want;
    std::set_difference(now.begin(), now.end(), before.begin(), before.end(), std::inserter(want, want.end()));
    EXPECT_EQ(enteredPairs(), want) << "frame " << frame;
    fresh += want.size();
    before = now;
  }
  EXPECT_GT(fresh, 500u);
}

TEST(Contacts, SpawnedCollidersChangeNoContactThatHolds) {
  benchtest::Fixture game;
  game.addScene("s", R"({"objects": [
    {"name": "basket", "position": [0, 0], "collider": {"size": [2, 2], "trigger": true}, "behaviours": [{"class": "Toucher"}]},
    {"name": "apple", "position": [0.5, 0], "collider": {"shape": "circle", "radius": 0.5}, "behaviours": [{"class": "Toucher"}]},
    {"name": "pear", "position": [6, 0], "collider": {"shape": "circle", "radius": 0.5}, "behaviours": [{"class": "Toucher"}]}]})");
  engine::World* world = game.start("s");
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(enteredPairs(), (std::set<Entry>{{"apple", "basket"}}));
  world->spawn(*game.obj("pear"));  // far from everything
  world->spawn(*game.obj("pear"));
  world->step(1.0 / 60);
  world->step(1.0 / 60);
  EXPECT_EQ(enteredPairs(), std::set<Entry>{}) << "the apple stays in the basket";
  world->spawn(*game.obj("apple"));  // a copy in the basket too
  world->step(1.0 / 60);
  EXPECT_EQ(benchtest::entries.size(), 2u) << "the copy enters, and only the copy";
  EXPECT_EQ(enteredPairs(), (std::set<Entry>{{"apple", "basket"}}));
  world->loadScene("s");
  world->step(1.0 / 60);
  EXPECT_EQ(enteredPairs(), (std::set<Entry>{{"apple", "basket"}})) << "a new scene starts with no contacts";
}

}  // namespace

namespace {

// The contact set is emptied and refilled every frame, clearing only the slots it filled
// while its size stays: after each round it holds exactly the round's keys, whether the
// round is as large as the last (the same size) or larger or smaller (a new size).
TEST(ContactSet, HoldsExactlyEachRoundsKeys) {
  platform::SeededRandom rng(5);
  engine::ContactSet set;
  const std::size_t rounds[] = {40, 40, 40, 7, 7, 300, 300, 12, 0, 40};
  std::set<std::uint64_t> last;
  for (const std::size_t count : rounds) {
    SCOPED_TRACE(count);
    std::set<std::uint64_t> keys;
    while (keys.size() < count) {
      // Few places, so that keys of one round are often keys of the last.
      const auto a = static_cast<std::uint32_t>(rng.range(0, 30)), b = static_cast<std::uint32_t>(rng.range(31, 60));
      keys.insert(engine::ContactSet::key(a, b));
    }
    set.reset(keys.size());
    for (const std::uint64_t k : keys) set.insert(k);
    std::size_t kept = 0;
    for (std::uint32_t a = 0; a <= 30; ++a)
      for (std::uint32_t b = 31; b <= 60; ++b) {
        const std::uint64_t k = engine::ContactSet::key(a, b);
        EXPECT_EQ(set.contains(k), keys.count(k) == 1)
            << a << "-" << b << (last.count(k) ? ", a key of the last round" : "");
        kept += keys.count(k) & last.count(k);
      }
    if (count == 40 && last.size() == 40) {
      EXPECT_GT(kept, 0u) << "rounds share keys";
    }
    last = keys;
  }
}

}  // namespace
