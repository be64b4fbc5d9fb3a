// The winter rule: a picture is caught by an object showing the same winter picture,
// glides onto it, and the level's shared count of catches wins it on the fifth.
#include "minigames/winter/right_toys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/world.h"
#include "level_checks.h"
#include "navigation/chains.h"

using leveltest::behaviourOf;

namespace {

// Tests the catching rule on small scenes written as JSON text. winterScene puts the slots at the
// top of the scene and the draggable pictures under one level object with its controller, and
// fixtureGame runs the result. The tests drag pictures with press, moveTo and release, or place
// them with setPosition, then step frames. The outcome is read from the log and sound events, from
// positions, and from whether a picture still has its DragChristmas behaviour. The static
// game::RightToys::count is shared by the rules of a level, so several tests read it directly as
// well.
struct Thing {
  std::string name;
  std::string picture;
  float x, y;
};

// std::to_string writes fixed decimals, so at(0, -3) gives "[0.000000, -3.000000]", a valid JSON
// array.
std::string at(float x, float y) { return "[" + std::to_string(x) + ", " + std::to_string(y) + "]"; }

// Draggable winter pictures under a "level" holding `controller`, and slots showing pictures.
std::string winterScene(const std::vector<Thing>& pictures, const std::vector<Thing>& slots, float edge = 0.05f,
                        bool winMusic = true, bool triggerPictures = false, const std::string& extra = "",
                        const std::string& controller = "ChristmasWin") {
  // Starting with one fixed object lets every later top-level object bring its own leading comma,
  // even when there are no slots.
  std::string s = R"({"objects": [{"name": "snd_pickup", "audio": {"clip": "pickup"}})";
  for (const Thing& t : slots)
    s += R"(, {"name": ")" + t.name + R"(", "position": )" + at(t.x, t.y) + R"(, "sprite": {"sprite": ")" + t.picture +
         R"(", "size": [1.5, 1.5]}, "collider": {"shape": "box", "size": [1.3, 1.3], "trigger": true}})";
  // Spliced in as raw text, so a non-empty extra has to begin with its own comma and be a complete
  // JSON object.
  s += extra;
  // The victory source starts disabled with play_on_enable set, so its clip waits until the source
  // is enabled.
  s += R"(, {"name": "level", "audio": {"clip": "victory", "play_on_enable": true, "enabled": false},
    "behaviours": [{"class": ")" +
       controller + R"(", "EndScene": "prefab:overlay_level"}], "children": [)";
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const Thing& t = pictures[i];
    // The circle's radius and half the slot's box are both 0.65, so a picture straight below a
    // slot touches it once their centres are less than 1.3 apart. Tests that place a picture
    // directly rely on this: at y 1.5 or 1.2 it overlaps a slot at y 2.
    s += std::string(i ? ", " : "") + R"({"name": ")" + t.name + R"(", "position": )" + at(t.x, t.y) +
         R"(, "sprite": {"sprite": ")" + t.picture +
         R"(", "size": [1.6, 1.6]}, "collider": {"shape": "circle", "radius": 0.65, "trigger": )" +
         (triggerPictures ? "true" : "false") + R"(}, "audio": {"clip": "sparkle"}, "behaviours": [
      {"class": "DragChristmas", "click": "snd_pickup"}, {"class": "RightToys", "edge": )" +
         std::to_string(edge) + "}" + (winMusic ? R"(, {"class": "WinMusic", "enabled": false, "sourse": "."})" : "") +
         "]}";
  }
  return s + "]}]}";
}

std::vector<std::string> logLines(enginetest::TestGame& g) {
  std::vector<std::string> out;
  for (const auto& e : g.events.ofType("log")) out.push_back(e.fields["text"]);
  return out;
}

// "sparkle" is the clip on the pictures themselves, so pickup and victory sounds are left out of
// the count.
int sparkles(enginetest::TestGame& g) {
  int n = 0;
  for (const auto& e : g.events.ofType("sound")) n += e.fields["clip"] == "sparkle" ? 1 : 0;
  return n;
}

// A catch takes DragChristmas off the picture, so a null result from behaviourOf is read as
// caught.
bool caught(enginetest::TestGame& g, const std::string& picture) { return !behaviourOf(g, picture, "DragChristmas"); }

}  // namespace

TEST(RightToys, CatchesOnlyTheSameWinterPictureWhateverTheNames) {
  struct Case {
    const char* mine;
    const char* theirs;
    bool caught;
    const char* pictureName = "picture";
    const char* slotName = "slot";
  };
  // Equal pictures are not enough: "star" on "star" and "Bell" on "Bell" stay uncaught, so the
  // picture must also be one of the five winter names, in lower case.
  const Case cases[] = {
      {"bell", "bell", true},
      {"did", "did", true},
      {"toy", "toy", true},
      {"toy1", "toy1", true},
      {"boots", "boots", true},
      {"bell", "did", false},
      {"toy", "toy1", false},
      {"star", "star", false},
      {"Bell", "Bell", false},
      {"bell", "", false},
      {"bell", "bell", true, "did", "boots"},  // names that say otherwise
      {"bell", "did", false, "did", "bell"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pictureName) + " showing " + c.mine + " on " + c.slotName + " showing " + c.theirs);
    auto g = leveltest::fixtureGame(winterScene({{c.pictureName, c.mine, 0, -3}}, {{c.slotName, c.theirs, 0, 2}}));
    engine::GameObject* p = g->obj(c.pictureName);
    leveltest::press(*g, {0, -3});
    leveltest::moveTo(*g, {0, -3}, {0, 2});
    // The hand passes over the slot and goes on to {5, 4}. A caught picture must stay behind with
    // the slot, while an uncaught one follows and has to go home from there.
    leveltest::moveTo(*g, {0, 2}, {5, 4});
    leveltest::release(*g, {5, 4});
    g->frames(240);
    EXPECT_EQ(caught(*g, c.pictureName), c.caught);
    if (c.caught) {
      // 0.05 is winterScene's default edge, the distance at which a glide may stop; 1e-4 allows
      // for float rounding.
      EXPECT_LE(engine::distance(p->position().xy(), {0, 2}), 0.05f + 1e-4f) << "it glided onto the slot";
      EXPECT_EQ(logLines(*g), std::vector<std::string>{"1"});
      EXPECT_EQ(sparkles(*g), 1);
    } else {
      EXPECT_NEAR(engine::distance(p->position().xy(), {0, -3}), 0, 1e-3) << "released, it went home";
      EXPECT_TRUE(logLines(*g).empty());
    }
  }
}

TEST(RightToys, ACaughtPictureComesToRestWithinItsEdge) {
  struct Case {
    float edge;
    bool moves;
  };
  for (const Case c : {Case{0.0f, true}, Case{5.0f, false}}) {
    SCOPED_TRACE("edge " + std::to_string(c.edge));
    auto g = leveltest::fixtureGame(winterScene({{"p", "toy", 0, -3}}, {{"slot", "toy", 0, 2}}, c.edge));
    engine::GameObject* p = g->obj("p");
    leveltest::press(*g, {0, -3});
    // Checking after every move makes touched the place where the catch was first seen. The 60
    // rounds only bound the loop, and the assertion below ends the test if no catch came.
    for (int f = 0; f < 60 && !caught(*g, "p"); ++f) leveltest::moveTo(*g, p->position().xy(), {0, 2}, 1);
    ASSERT_TRUE(caught(*g, "p"));
    const engine::Vec3 touched = p->position();
    leveltest::moveTo(*g, touched.xy(), {-6, -4});
    leveltest::release(*g, {-6, -4});
    g->frames(240);
    // At the touch the centres are roughly 1.3 apart. That is more than edge 0, so the picture
    // glides all the way, but well inside edge 5, so it stays exactly where it was touched.
    if (c.moves)
      EXPECT_EQ(p->position(), (engine::Vec3{0, 2, 0})) << "with edge 0 exactly on the slot";
    else
      EXPECT_EQ(p->position(), touched) << "already within its edge it does not move";
  }
}

TEST(RightToys, TheCountLogsEachCatchWinsOnTheFifthAndStartsAgainWithTheNextLevel) {
  const char* names[] = {"bell", "did", "toy", "toy1", "boots"};
  std::vector<Thing> pictures, slots;
  for (int i = 0; i < 5; ++i) {
    // The columns stand at x -6, -3, 0, 3 and 6. Three units apart is wider than the 1.3 at which
    // colliders meet, so a picture placed under its slot touches no other.
    const float x = -6.0f + 3.0f * static_cast<float>(i);
    pictures.push_back({std::string("p_") + names[i], names[i], x, -3});
    slots.push_back({std::string("s_") + names[i], names[i], x, 2});
  }
  auto g = leveltest::fixtureGame(winterScene(pictures, slots));
  auto allWin = [&] {
    int n = 0;
    for (const Thing& t : pictures) n += leveltest::flagOf(*behaviourOf(*g, t.name, "RightToys"), "win") ? 1 : 0;
    return n;
  };
  for (int i = 0; i < 4; ++i) {
    // Placed half a unit below its slot, the picture overlaps it without a drag. The 30 frames
    // between placements keep the catches apart, so the log order is fixed.
    g->obj(pictures[static_cast<std::size_t>(i)].name)->setPosition({slots[static_cast<std::size_t>(i)].x, 1.5f, 0});
    g->frames(30);
  }
  EXPECT_EQ(logLines(*g), (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(allWin(), 0) << "four catches win nothing";
  g->frames(120);
  EXPECT_FALSE(leveltest::completionOf(g->events.events, 0.02).victory);

  // Two frames must be enough for the count to reach 5 and for the win flag to show on all five
  // rules, including those of the four pictures caught earlier.
  g->obj(pictures[4].name)->setPosition({slots[4].x, 1.5f, 0});
  g->frames(2);
  EXPECT_EQ(logLines(*g).back(), "5");
  EXPECT_EQ(allWin(), 5) << "every rule of the level sees the fifth catch";
  g->frames(6 * 60);
  leveltest::expectTimeline(leveltest::completionOf(g->events.events, 0.02), game::exitOf("Winter", 1).next.name);

  // The next level's rules start the count again.
  g->events.events.clear();
  // The count stood at 5 when the level ended, so reading 0 here shows that the newly loaded rules
  // reset it before any catch.
  g->world().loadScene("level");
  g->frames(2);
  EXPECT_EQ(game::RightToys::count, 0);
  g->obj(pictures[2].name)->setPosition({slots[2].x, 1.5f, 0});
  g->frames(2);
  EXPECT_EQ(logLines(*g), std::vector<std::string>{"1"});
  // As does a fresh start of the program.
  g->registry.resetProgramState();
  // The catch just made had brought the count to 1, so this 0 comes from the reset and not from an
  // untouched value.
  EXPECT_EQ(game::RightToys::count, 0);
}

TEST(RightToys, TwoPicturesOfTheSameNameThatTouchAreBothCaught) {
  // There are no slots: the pictures are triggers and serve as each other's target. One touch
  // therefore gives two catches, with counts 1 and 2 and two sparkles.
  auto g = leveltest::fixtureGame(winterScene({{"a", "bell", -3, 0}, {"b", "bell", 3, 0}}, {}, 0.1f, true, true));
  leveltest::press(*g, {-3, 0});
  leveltest::moveTo(*g, {-3, 0}, {3, 0});
  leveltest::release(*g, {3, 0});
  EXPECT_TRUE(caught(*g, "a"));
  EXPECT_TRUE(caught(*g, "b"));
  EXPECT_EQ(logLines(*g), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(sparkles(*g), 2);
  g->frames(240);
  EXPECT_LE(engine::distance(g->obj("a")->position().xy(), g->obj("b")->position().xy()), 0.1f + 1e-4f)
      << "each glided toward the other";
}

TEST(RightToys, WithoutItsCatchSoundAPictureFreezesUncounted) {
  // The false leaves WinMusic off the picture. The catch still takes the dragging away, but the
  // glide, the log line and the count do not follow.
  auto g = leveltest::fixtureGame(winterScene({{"p", "boots", 0, -3}}, {{"slot", "boots", 0, 2}}, 0.05f, false));
  g->obj("p")->setPosition({0, 1.2f, 0});
  g->frames(120);
  EXPECT_TRUE(caught(*g, "p"));
  // The picture rests 0.8 from the slot's centre, far outside the 0.05 edge, so a glide would have
  // shown here.
  EXPECT_EQ(g->obj("p")->position(), (engine::Vec3{0, 1.2f, 0})) << "no glide";
  EXPECT_TRUE(logLines(*g).empty());
  EXPECT_EQ(game::RightToys::count, 0);
}

TEST(RightToys, ADealtSlotMatchesUnderTheDealtPicture) {
  // With a single entry in S_objects the random deal has one outcome, so the slot turns from
  // "bell" to "toy1" whatever the seed.
  const std::string dealer =
      R"(, {"name": "dealer", "behaviours": [{"class": "RandomChristmas", "G_objects": ["slot"], "S_objects": ["toy1"]}]})";
  auto g = leveltest::fixtureGame(winterScene({{"bell", "bell", -3, -3}, {"snowman", "toy1", 3, -3}},
                                              {{"slot", "bell", 0, 2}}, 0.05f, true, false, dealer));
  ASSERT_EQ(g->obj("slot")->sprite()->sprite, "toy1");
  leveltest::dragTo(*g, "bell", {0, 2});
  EXPECT_FALSE(caught(*g, "bell")) << "the picture the scene gave is gone";
  leveltest::dragTo(*g, "snowman", {0, 2});
  EXPECT_TRUE(caught(*g, "snowman"));
}

TEST(WinterControllers, EachMovesOnOnceItsRuleHasWon) {
  // Each controller with the level of the chain that it ends.
  const std::pair<const char*, std::size_t> cases[] = {{"ChristmasWin", 1}, {"ChristmasWin1", 2}, {"ChristmasWin2", 3}};
  for (const auto& [controller, level] : cases) {
    SCOPED_TRACE(controller);
    auto g = leveltest::fixtureGame(winterScene({{"p", "bell", 0, -3}}, {}, 0.05f, true, false, "", controller));
    g->frames(120);
    EXPECT_FALSE(leveltest::completionOf(g->events.events, 0.02).victory);
    // Setting the flag by hand tests the controller apart from the catching; the scene has no
    // slot, so no catch could set it.
    leveltest::setFlag(*behaviourOf(*g, "p", "RightToys"), "win", true);
    g->frames(6 * 60);
    const auto done = leveltest::completionOf(g->events.events, 0.02);
    leveltest::expectTimeline(done, game::exitOf("Winter", level).next.name);
  }
}
