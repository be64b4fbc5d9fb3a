// The passes of a frame visit the objects that have what each pass needs, as they stand
// at the start of the pass: an object switched off during the updates gets no further
// update; a copy spawned during the updates gets its first update in the next frame, but
// falls and is drawn in this one, as the bodies and the drawing come after the updates.
#include "fast_path_fixture.h"

namespace {

TEST(FramePasses, AnObjectSwitchedOffInItsUpdateGetsNoFurtherUpdate) {
  benchtest::Fixture game;
  game.addScene("s", R"({"objects": [
    {"name": "a", "behaviours": [{"class": "Counter"}, {"class": "SwitchOff"}, {"class": "Counter"}]},
    {"name": "b", "behaviours": [{"class": "Counter"}]}]})");
  engine::World* world = game.start("s");
  ASSERT_NE(world, nullptr);
  const auto& a = game.obj("a")->behaviours();
  EXPECT_EQ(static_cast<benchtest::Counter&>(*a[0]).updates, 1);
  EXPECT_EQ(static_cast<benchtest::Counter&>(*a[2]).updates, 0) << "after the switch, the object's later behaviours wait";
  world->step(1.0 / 60);
  EXPECT_EQ(game.obj("b")->behaviour<benchtest::Counter>()->updates, 2) << "other objects go on";
  EXPECT_EQ(static_cast<benchtest::Counter&>(*a[0]).updates, 1);
}

TEST(FramePasses, AnObjectSwitchedOffByAnotherGetsNoUpdateFromThen) {
  benchtest::Fixture game;
  game.addScene("s", R"({"objects": [
    {"name": "early", "behaviours": [{"class": "Counter"}]},
    {"name": "switch", "behaviours": [{"class": "Switcher", "target": "early"}, {"class": "Switcher", "target": "box"},
                                      {"class": "Counter"}]},
    {"name": "box", "children": [{"name": "inside", "behaviours": [{"class": "Counter"}, {"class": "Counter"}]}],
     "behaviours": [{"class": "Counter"}]},
    {"name": "late", "behaviours": [{"class": "Counter"}]}]})");
  engine::World* world = game.start("s");
  ASSERT_NE(world, nullptr);
  const auto updates = [&](const std::string& name, std::size_t j = 0) {
    return static_cast<benchtest::Counter&>(*game.obj(name)->behaviours()[j]).updates;
  };
  EXPECT_EQ(updates("early"), 1) << "updated before it was switched off";
  EXPECT_EQ(updates("switch", 2), 1);
  EXPECT_EQ(updates("box"), 0) << "switched off before its turn";
  EXPECT_EQ(updates("inside", 0) + updates("inside", 1), 0) << "and what is inside it";
  EXPECT_EQ(updates("late"), 1);
  world->step(1.0 / 60);
  EXPECT_EQ(updates("early"), 1);
  EXPECT_EQ(updates("late"), 2);
}

TEST(FramePasses, ACopySpawnedDuringTheUpdatesFallsAndShowsAtOnceAndUpdatesNextFrame) {
  benchtest::Fixture game;
  game.addScene("t", R"({"objects": [
    {"name": "spawner", "behaviours": [{"class": "Spawner", "what": "stone"}]},
    {"name": "stone", "active": false, "position": [2, 3], "sprite": {"sprite": "rock", "order": 4},
     "body": {"gravity_scale": 1, "ground_y": -4}, "behaviours": [{"class": "Counter"}]}]})");
  engine::World* world = game.start("t");
  ASSERT_NE(world, nullptr);
  engine::GameObject* copy = nullptr;
  for (auto* o : world->objects())
    if (o->name() == "stone" && o->activeSelf()) copy = o;
  ASSERT_NE(copy, nullptr) << "spawned in the first update";
  EXPECT_EQ(copy->behaviour<benchtest::Counter>()->updates, 0) << "its first update is in the next frame";
  const float y = copy->position().y;
  EXPECT_LT(y, 3.0f) << "it falls from the frame it was spawned in";
  EXPECT_EQ(world->drawList().items.size(), 1u) << "drawn in the frame it was spawned";
  world->step(1.0 / 60);
  EXPECT_EQ(copy->behaviour<benchtest::Counter>()->updates, 1);
  EXPECT_LT(copy->position().y, y) << "and on";
  ASSERT_EQ(world->drawList().items.size(), 1u);
  EXPECT_EQ(world->drawList().items[0].center.y, copy->position().y);
}

}  // namespace
