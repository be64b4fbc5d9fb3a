// Loading scenes by name and index, prefab instances, events.
#include "test_support.h"

using namespace enginetest;

// Runs scenes through TestGame and checks both the resulting objects and the events reported on
// the way. A scene request takes effect when the next frame runs, so each one is followed by
// frames(1) before anything is looked up. The audio test reads its events straight after each call
// instead.
TEST(SceneLoad, ByNameAndIndexReplacingTheSceneAndReportingIt) {
  TestGame g;
  g.addFile("prefabs/fruit.json", R"({"name": "fruit", "tag": "first", "sprite": {"sprite": "orange", "size": [1.5, 1.5]},
    "collider": {"shape": "circle", "radius": 0.6}, "behaviours": [{"class": "Marker", "id": 1}]})");
  g.addScene("menu", R"({"objects": [{"name": "m"}]})");
  // o1 takes the prefab's values as they are, while o2 overrides only the sprite order and the
  // marker id.
  g.addScene("level", R"({"objects": [
    {"prefab": "fruit", "name": "o1", "position": [1, 1]},
    {"prefab": "fruit", "name": "o2", "position": [2, 1], "sprite": {"order": 3}, "behaviours": [{"class": "Marker", "id": 2}]}]})");
  g.start("menu");
  EXPECT_EQ(g.world().loadedSceneCount(), 1);
  // Index 1 is "level", the second scene added.
  g.world().loadScene(1);
  g.frames(1);
  EXPECT_EQ(g.obj("m"), nullptr);
  ASSERT_NE(g.obj("o2"), nullptr);
  EXPECT_EQ(g.obj("o2")->tag(), "first");
  EXPECT_EQ(g.obj("o2")->sprite()->sprite, "orange") << "component blocks merge key by key";
  EXPECT_EQ(g.obj("o2")->sprite()->order, 3);
  EXPECT_EQ(g.get<Marker>("o1")->id, 1);
  EXPECT_EQ(g.get<Marker>("o2")->id, 2) << "a behaviour of the same class merges its fields";
  // One behaviour, not two: the entry in the scene was merged into the prefab's Marker instead of
  // being appended.
  EXPECT_EQ(g.obj("o2")->behaviours().size(), 1u);
  g.world().loadScene("menu");
  g.world().loadScene("level");  // the first request of a frame wins
  g.frames(1);
  ASSERT_NE(g.obj("m"), nullptr);
  const auto scenes = g.events.ofType("scene");
  // The start, "level" and the return to "menu" make three; the losing request for "level" reports
  // nothing.
  ASSERT_EQ(scenes.size(), 3u);
  EXPECT_EQ(scenes[1].fields["name"], "level");
  EXPECT_EQ(scenes[1].fields["index"], 1);
  g.world().loadScene("nowhere");
  g.frames(1);
  EXPECT_NE(g.obj("m"), nullptr) << "an unknown target leaves the scene as it is";
  EXPECT_FALSE(g.diag.warnings.empty());
}

TEST(SceneLoad, AudioPlayOnEnableAndThePauseAreReported) {
  TestGame g;
  g.addScene("s", R"({"objects": [
    {"name": "auto", "audio": {"clip": "tune", "play_on_enable": true}},
    {"name": "later", "audio": {"clip": "win", "play_on_enable": true, "enabled": false}}]})");
  g.start("s");
  // Only "auto" has sounded, because the source of "later" starts disabled.
  EXPECT_EQ(g.events.ofType("sound").size(), 1u);
  g.world().setAudioPaused(true);
  // Enabling during a pause still reports the sound, but as not audible.
  g.obj("later")->audio()->setEnabled(true);
  g.obj("later")->audio()->setEnabled(true);
  const auto sounds = g.events.ofType("sound");
  ASSERT_EQ(sounds.size(), 2u) << "enabling again does not play again";
  EXPECT_EQ(sounds[1].fields["audible"], false);
  EXPECT_EQ(sounds[1].fields["clip"], "win");
  EXPECT_EQ(g.events.ofType("pause").size(), 1u);
  g.world().setAudioPaused(true);
  EXPECT_EQ(g.events.ofType("pause").size(), 1u) << "only a change is reported";
}
