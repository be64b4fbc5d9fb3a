// The primary pointer: press, drag every held frame, release, click, other fingers.
#include "test_support.h"

using namespace enginetest;

namespace {
// The layout gives the tests known hits and misses: "a" covers -1 to 1 on both axes, "b" is a
// circle around (4, 0), and (-7, -4) lies on nothing. "top" and "under" share the box around (0,
// 3) and differ in draw order, 5 against 1, so a hit there shows which one wins.
const char* kButtons = R"({"objects": [
  {"name": "a", "position": [0, 0], "collider": {"size": [2, 2]}, "behaviours": [{"class": "Recorder"}]},
  {"name": "b", "position": [4, 0], "collider": {"shape": "circle", "radius": 1}, "behaviours": [{"class": "Recorder"}]},
  {"name": "top", "position": [0, 3], "collider": {"size": [2, 2]}, "sprite": {"sprite": "x", "order": 5},
   "behaviours": [{"class": "Recorder"}]},
  {"name": "under", "position": [0, 3], "collider": {"size": [2, 2]}, "sprite": {"sprite": "x", "order": 1},
   "behaviours": [{"class": "Recorder"}]}]})";

// Filters the shared call log by leaving out the lifecycle entries instead of picking known
// pointer names, so an unexpected kind of callback still reaches the comparison and fails it.
std::vector<std::string> pointerCalls() {
  std::vector<std::string> out;
  for (const auto& c : calls)
    if (c.find(":update") == std::string::npos && c.find(":start") == std::string::npos &&
        c.find(":create") == std::string::npos)
      out.push_back(c);
  return out;
}
}  // namespace

// The release goes to the pressed object wherever the finger is; the place decides just whether a
// click follows. (0.5, 0.5) is still inside "a", (4, 0) is on "b", which gets no call at all.
TEST(Pointer, ClickOnlyWhenReleasedOverThePressedObject) {
  struct Case {
    const char* name;
    engine::Vec2 releaseAt;
    std::vector<std::string> expected;
  };
  for (const Case& c : {Case{"same object", {0.5f, 0.5f}, {"a:down", "a:drag", "a:up", "a:click"}},
                        Case{"another object", {4, 0}, {"a:down", "a:drag", "a:up"}},
                        Case{"nowhere", {-7, -4}, {"a:down", "a:drag", "a:up"}}}) {
    TestGame g;
    g.addScene("s", kButtons);
    g.start("s");
    // The log outlives the game of one case, so it is emptied before the first press.
    calls.clear();
    g.world().pointerDown(0, {0, 0});
    // A frame after each input gives the three steps their own frames: the first yields the down,
    // the second the drag, the third the up and perhaps the click.
    g.frames(1);
    g.world().pointerMove(0, c.releaseAt);
    g.frames(1);
    g.world().pointerUp(0, c.releaseAt);
    g.frames(1);
    EXPECT_EQ(pointerCalls(), c.expected) << c.name;
  }
}

TEST(Pointer, DragArrivesEveryHeldFrameMovedOrNot) {
  TestGame g;
  g.addScene("s", kButtons);
  g.start("s");
  calls.clear();
  g.world().pointerDown(0, {0, 0});
  // Four frames with no move in between: the first delivers the press and no drag, the other three
  // bring one drag each.
  g.frames(4);
  EXPECT_EQ(pointerCalls(), (std::vector<std::string>{"a:down", "a:drag", "a:drag", "a:drag"}));
}

TEST(Pointer, SecondFingerIsIgnoredUntilTheFirstLifts) {
  TestGame g;
  g.addScene("s", kButtons);
  g.start("s");
  calls.clear();
  g.world().pointerDown(0, {0, 0});
  // This press is dropped, not kept for later: when finger 0 lifts, "b" gets nothing until finger
  // 1 presses anew.
  g.world().pointerDown(1, {4, 0});
  g.frames(1);
  g.world().pointerMove(1, {9, 9});
  // If this release counted, it would end the press of finger 0 and "a:up" would come too early.
  g.world().pointerUp(1, {4, 0});
  g.frames(1);
  EXPECT_EQ(g.world().pointerPosition(), (engine::Vec2{0, 0})) << "the second finger does not move the pointer";
  g.world().pointerUp(0, {0, 0});
  g.frames(1);
  // Press and release fall into the same frame, so "b" gets down, up and click in one go, without
  // a drag.
  g.world().pointerDown(1, {4, 0});
  g.world().pointerUp(1, {4, 0});
  g.frames(1);
  EXPECT_EQ(pointerCalls(), (std::vector<std::string>{"a:down", "a:drag", "a:up", "a:click", "b:down", "b:up", "b:click"}));
}

TEST(Pointer, CancelReleasesWithoutClickAndTopmostObjectIsPressed) {
  TestGame g;
  g.addScene("s", kButtons);
  g.start("s");
  calls.clear();
  // Both boxes hold this point; order 5 beats order 1. The finger stays over "top", so the absent
  // click comes from the cancel and not from the place.
  g.world().pointerDown(0, {0, 3});
  g.frames(1);
  g.world().pointerCancel();
  g.frames(1);
  EXPECT_EQ(pointerCalls(), (std::vector<std::string>{"top:down", "top:up"}));
  EXPECT_FALSE(g.world().pointerHeld());
}

TEST(Pointer, ASceneLoadLetsTheGamesOwnFingerGoButNotAChildsFinger) {
  // The game's finger carries a picture of its scene; with the scene gone, what it held and
  // what it had still to do go too, and the child's fingers work at once. A child's own
  // finger stays down across the load, as before.
  constexpr int kCarry = engine::World::kGameFinger;
  struct Case {
    const char* name;
    int finger;
    bool queuedAfterLoad;  // its press is still waiting when the load is asked for
    bool heldAfterLoad;
  };
  for (const Case& c : {Case{"the game's finger, pressed", kCarry, false, false},
                        Case{"the game's finger, its press waiting", kCarry, true, false},
                        Case{"a child's finger", 0, false, true}}) {
    TestGame g;
    g.addScene("s", kButtons);
    g.addScene("t", kButtons);
    g.start("s");
    if (!c.queuedAfterLoad) {
      g.world().pointerDown(c.finger, {0, 0});
      g.frames(1);
      ASSERT_TRUE(g.world().pointerHeld()) << c.name;
    }
    g.world().loadScene("t");
    // Pressed between the load request and the next frame, so no frame has handled this press when
    // the new scene comes.
    if (c.queuedAfterLoad) g.world().pointerDown(c.finger, {0, 0});
    g.frames(1);
    EXPECT_EQ(g.world().pointerHeld(), c.heldAfterLoad) << c.name;
    // Finger 0 still holds the pointer here, so a press of finger 1 would be ignored and the rest
    // cannot be checked.
    if (c.heldAfterLoad) continue;
    calls.clear();
    // Both scenes have the same layout, so "b" is at (4, 0) again. Its down arrives only if the
    // game's finger no longer counts as the first.
    g.world().pointerDown(1, {4, 0});
    g.frames(1);
    EXPECT_EQ(pointerCalls(), (std::vector<std::string>{"b:down"})) << c.name << ": a child's press after the load";
  }
}

TEST(Pointer, AHitTestCanLookUnderACover) {
  TestGame g;
  g.addScene("s", kButtons);
  g.start("s");
  engine::World& w = g.world();
  engine::GameObject* top = w.hitTest({0, 3});
  ASSERT_TRUE(top);
  EXPECT_EQ(top->name(), "top");
  // The second argument is skipped in the search, so the next object below it at this point is
  // returned.
  engine::GameObject* under = w.hitTest({0, 3}, top);
  ASSERT_TRUE(under);
  EXPECT_EQ(under->name(), "under");
  EXPECT_EQ(w.hitTest({0, 0}, top)->name(), "a") << "what the cover does not hold is found as before";
}
