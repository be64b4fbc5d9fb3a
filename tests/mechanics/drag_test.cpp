// Dragging pictures: following the pointer, the play areas, returning home, and what a
// missing reference or a destroyed drag behaviour leaves.
#include <gtest/gtest.h>

#include "mechanics/drag.h"
#include "mechanics/fruit_companions.h"
#include "play_fixture.h"

using engine::Vec2;
using engine::Vec3;
using playtest::kFrameTimes;
using playtest::Play;

namespace {

// Leaves out depth, because the return sets z to 0 while the scene may have placed the picture at
// another depth.
float distanceTo(const Vec3& p, const Vec3& home) { return engine::distance(p.xy(), home.xy()); }

// The && binds tighter than the ?:, so an event counts only when both object and clip match.
int animStarts(Play& p, const std::string& object, const std::string& clip) {
  int n = 0;
  for (const auto& e : p.events("anim")) n += e.fields["object"] == object && e.fields["clip"] == clip ? 1 : 0;
  return n;
}

int clicks(Play& p) {
  int n = 0;
  for (const auto& e : p.events("sound")) n += e.fields["clip"] == "click" ? 1 : 0;
  return n;
}

// Puts the picture at `from`, presses it there and drags the pointer to `to` (one frame each).
Vec3 dragOnce(Play& p, const std::string& name, Vec3 from, Vec2 to) {
  // The picture is moved first so that the press lands on its centre. The offset is then zero, and
  // the picture's position equals the pointer's unless it is clamped.
  p.obj(name).setPosition(from);
  p.press(from.xy());
  p.frames(1);
  p.move(to);
  p.frames(1);
  return p.obj(name).position();
}

// Presses the picture where it rests, moves the pointer by `by` a frame later and runs
// `after` frames more. Returns where the picture rested.
Vec3 pressAndMoveBy(Play& p, const std::string& name, Vec2 by, int after = 1) {
  const Vec3 home = p.obj(name).position();
  p.press(home.xy());
  p.frames(1);
  p.move({home.x + by.x, home.y + by.y});
  // The pointer is still down on return; callers release it themselves when they want the picture
  // to go home.
  p.frames(after);
  return home;
}

}  // namespace

// Drag allows 8 units to either side, Drag1 8.4, both 4.5 up and down; DragChristmas has no limit.
// Exactly on a bound counts as inside and keeps z, one step beyond is put on the bound with z 0.
TEST(Drag, PlayAreaClampsStrictlyAndZeroesDepthOnlyWhenClamping) {
  struct Case {
    const char* what;
    const char* picture;
    Vec3 from;
    Vec2 to;
    Vec3 expected;
  };
  // A depth other than 0, so that a zeroed z can be told from an untouched one.
  const Vec3 origin{0, 0, 0.5f};
  const Case cases[] = {
      {"Drag past the right bound", "apple", origin, {9, 0}, {8, 0, 0}},
      {"Drag1 past the right bound", "car", origin, {9, 0}, {8.4f, 0, 0}},
      {"DragChristmas is not clamped", "hat", origin, {9, 5}, {9, 5, 0.5f}},
      {"DragChristmas far outside", "hat", origin, {-20, -20}, {-20, -20, 0.5f}},
      {"Drag exactly on the x bound keeps its depth", "apple", origin, {8, 0}, {8, 0, 0.5f}},
      {"Drag exactly on the y bound keeps its depth", "apple", origin, {0, 4.5f}, {0, 4.5f, 0.5f}},
      {"Drag1 exactly on its x bound", "car", origin, {-8.4f, 0}, {-8.4f, 0, 0.5f}},
      {"Drag1 between 8 and 8.4 is inside", "car", origin, {8.2f, 0}, {8.2f, 0, 0.5f}},
      {"Drag past a corner: both axes at once", "apple", origin, {9, 5}, {8, 4.5f, 0}},
      {"Drag1 past the lower left corner", "car", origin, {-9, -5}, {-8.4f, -4.5f, 0}},
      {"Drag1 past the upper left corner", "car", origin, {-9, 5}, {-8.4f, 4.5f, 0}},
      {"Drag past the lower right corner", "apple", origin, {9, -5}, {8, -4.5f, 0}},
      {"Drag below the bottom", "apple", origin, {0, -4.6f}, {0, -4.5f, 0}},
      {"placed outside, pressed and not moved", "car", {9, 0, 0.5f}, {9, 0}, {8.4f, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Play p;
    p.start("drag");
    EXPECT_EQ(dragOnce(p, c.picture, c.from, c.to), c.expected);
  }
}

TEST(Drag, KeepsTheOffsetOfThePressAndRestsWhenThePointerRests) {
  for (const char* picture : {"apple", "car", "hat"}) {
    SCOPED_TRACE(picture);
    Play p;
    p.start("drag");
    // Pressed at (1.25, 0.75), the picture at (1, 1) keeps an offset of (-0.25, 0.25): the pointer
    // at (3.25, 2.75) gives (3, 3). Quarters are exact in float, so the comparisons need no
    // tolerance.
    p.obj(picture).setPosition({1, 1, 0.5f});
    p.press({1.25f, 0.75f});
    p.frames(10);  // held without moving
    EXPECT_EQ(p.obj(picture).position(), (Vec3{1, 1, 0.5f}));
    p.move({3.25f, 2.75f});
    p.frames(1);
    EXPECT_EQ(p.obj(picture).position(), (Vec3{3, 3, 0.5f}));
    p.move({-1.75f, -0.25f});
    p.frames(3);
    EXPECT_EQ(p.obj(picture).position(), (Vec3{-2, 0, 0.5f}));
  }
}

TEST(Drag, PressedAndReleasedWithoutMovingStaysHome) {
  struct Case {
    const char* picture;
    bool returnsHome;  // a plain Drag without companion has no released flag
  };
  for (const Case& c : {Case{"apple", true}, Case{"car", true}, Case{"hat", true}, Case{"stiff", false}}) {
    SCOPED_TRACE(c.picture);
    Play p;
    p.start("drag");
    const Vec3 home = p.obj(c.picture).position();
    p.press(home.xy());
    p.frames(3);
    p.release();
    p.frames(20);
    // The depth shows whether a return ran: it sets z to 0 even when the picture never left home,
    // while "stiff" keeps the z it was placed with.
    EXPECT_EQ(p.obj(c.picture).position(), (Vec3{home.x, home.y, c.returnsHome ? 0.0f : home.z}));
  }
}

TEST(Drag, ReleasedTwoUnitsAwayIsHomeAfterFourTenthsOfASecondAtAnyFrameRate) {
  for (double dt : kFrameTimes) {
    for (const char* picture : {"apple", "pear", "car", "hat"}) {
      SCOPED_TRACE(std::string(picture) + " at dt " + std::to_string(dt));
      Play p;
      p.start("drag", dt);
      // The sides 1.2 and 1.6 make a distance of exactly 2, so at 5 units per second the return
      // takes 0.4 seconds, and a speed applied per axis would be noticed.
      const Vec3 home = pressAndMoveBy(p, picture, {1.2f, -1.6f});  // 2 units away
      ASSERT_NEAR(distanceTo(p.obj(picture).position(), home), 2.0f, 1e-5f);
      p.release();
      const double released = p.time();
      p.wait(0.2);
      // 5 units per second, measured from the frame of the release on.
      const double elapsed = p.time() - released;
      EXPECT_NEAR(distanceTo(p.obj(picture).position(), home), 2.0 - 5.0 * elapsed, 1e-4);
      EXPECT_EQ(p.obj(picture).position().z, 0.0f);
      p.wait(0.4 - elapsed);
      EXPECT_NEAR(distanceTo(p.obj(picture).position(), home), 0.0f, 1e-5f);
      // A further second shows that the picture stays at home, without overshooting or drifting,
      // and the comparison is now exact.
      p.wait(1.0);
      EXPECT_EQ(p.obj(picture).position(), (Vec3{home.x, home.y, 0}));
    }
  }
}

TEST(Drag, APressDuringTheReturnStopsItWhereThePictureIs) {
  for (double dt : kFrameTimes) {
    for (const char* picture : {"apple", "car", "hat"}) {
      SCOPED_TRACE(std::string(picture) + " at dt " + std::to_string(dt));
      Play p;
      p.start("drag", dt);
      const Vec3 home = pressAndMoveBy(p, picture, {2, 0});
      p.release();
      p.wait(0.2);
      const Vec3 caught = p.obj(picture).position();
      // About one unit of the two should be left. The check makes sure that the press below
      // catches a picture still on its way and not one already home.
      ASSERT_GT(distanceTo(caught, home), 0.5f);
      p.press(caught.xy());
      p.frames(10);
      EXPECT_EQ(p.obj(picture).position(), caught);
      p.move({caught.x + 0.5f, caught.y + 0.5f});
      p.frames(1);
      EXPECT_EQ(p.obj(picture).position(), (Vec3{caught.x + 0.5f, caught.y + 0.5f, caught.z}));
      p.release();  // home is still where the scene placed it
      p.wait(1);
      EXPECT_EQ(p.obj(picture).position(), (Vec3{home.x, home.y, 0}));
    }
  }
}

TEST(Drag, DestroyedWhileHeldStopsAtOnceAndNeverReturns) {
  struct Case {
    const char* picture;
    // A plain function pointer is enough because the lambdas capture nothing. The behaviours are
    // looked up when it is called, since each case runs in its own Play.
    std::vector<engine::Behaviour*> (*behaviours)(engine::GameObject&);
  };
  const Case cases[] = {
      {"car", [](engine::GameObject& o) { return std::vector<engine::Behaviour*>{o.behaviour<game::Drag1>()}; }},
      {"hat",
       [](engine::GameObject& o) { return std::vector<engine::Behaviour*>{o.behaviour<game::DragChristmas>()}; }},
      {"apple",
       [](engine::GameObject& o) {
         // Both have to go: a Drag without its companion has no released flag, so the return
         // depends on FruitOne.
         return std::vector<engine::Behaviour*>{o.behaviour<game::Drag>(), o.behaviour<game::FruitOne>()};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    Play p;
    p.start("drag");
    const Vec3 home = pressAndMoveBy(p, c.picture, {1, 0});
    const Vec3 held = p.obj(c.picture).position();
    for (engine::Behaviour* b : c.behaviours(p.obj(c.picture))) p.world().destroy(*b);
    // The pointer is still down and moves on, so a drag that outlived its behaviour would pull the
    // picture along. The release further down must not start a return either.
    p.move({home.x + 2, home.y - 1});
    p.frames(3);
    EXPECT_EQ(p.obj(c.picture).position(), held);
    p.release();
    p.frames(60);
    EXPECT_EQ(p.obj(c.picture).position(), held);
  }
}

TEST(Drag, AMissingReferenceEndsTheCallbackAtTheStepThatNeedsIt) {
  {
    SCOPED_TRACE("Drag1 without its click: the offset is taken, the released flag is not cleared");
    Play p;
    p.start("drag");
    const Vec3 home = pressAndMoveBy(p, "mute", {-2, 0});
    EXPECT_EQ(p.obj("mute").position(), (Vec3{home.x - 2, home.y, home.z}));
    p.release();
    // Six frames of the return, too few to cover the two units home, so the next press catches the
    // picture on its way.
    p.frames(6);
    const Vec3 caught = p.obj("mute").position();
    p.press(caught.xy());
    p.frames(4);
    // The press callback ended at the missing click, before the step that clears the flag, so the
    // return still runs while the picture is held.
    EXPECT_TRUE(p.get<game::Drag1>("mute").mouseUp_one);
    // Held still, it is put back under the pointer and then stepped toward home again.
    EXPECT_NEAR(p.obj("mute").position().x, caught.x + 5 * p.dt(), 1e-4);
    EXPECT_EQ(clicks(p), 0);
  }
  {
    SCOPED_TRACE("Drag without an animation player clicks but never moves");
    Play p;
    p.start("drag");
    // Five frames with the pointer 2 units away on both axes give the picture ample chance to
    // move. The single click shows that the press itself was received.
    const Vec3 home = pressAndMoveBy(p, "stiff", {2, 2}, 5);
    EXPECT_EQ(p.obj("stiff").position(), home);
    EXPECT_EQ(clicks(p), 1);
  }
  {
    SCOPED_TRACE("ToyAnim without an animation player leaves the drag alone");
    Play p;
    p.start("drag");
    const Vec3 home = pressAndMoveBy(p, "ball", {2, 0});
    EXPECT_EQ(p.obj("ball").position(), (Vec3{home.x + 2, home.y, home.z}));
  }
}

TEST(Drag, ClipsAreAskedForOnEveryDragFrameAlsoWhileThePointerRests) {
  struct Case {
    const char* picture;
    const char* clip;
  };
  for (const Case& c : {Case{"apple", "Animation fruit"}, Case{"teddy", "ToyAnimation 1"},
                        Case{"kite", "ToyAnimation 1"}}) {
    SCOPED_TRACE(c.picture);
    Play p;
    p.start("drag");
    const Vec3 home = p.obj(c.picture).position();
    p.press(home.xy());
    p.wait(0.5);  // the test clip lasts 0.05 s: asked again after it ended, it starts again
    // Half a second has room for about ten plays of the clip. Four is a loose lower bound, because
    // a restart has to wait for the next frame, yet a clip asked for only at the press would give
    // one.
    EXPECT_GE(animStarts(p, c.picture, c.clip), 4);
    p.release();
    // Lets the release be handled before the baseline is taken, so a start in that last frame is
    // not mistaken for one made afterwards.
    p.frames(1);
    const int atRelease = animStarts(p, c.picture, c.clip);
    p.wait(0.5);
    EXPECT_EQ(animStarts(p, c.picture, c.clip), atRelease);
  }
}

TEST(Drag, FruitPlaysItsStartClipOnCreationAndEveryPressClicks) {
  Play p;
  p.start("drag");
  EXPECT_EQ(animStarts(p, "apple", "Animation fruit start"), 1);
  EXPECT_EQ(animStarts(p, "car", "Animation fruit start"), 0);
  const Vec3 home = p.obj("car").position();
  // The picture is not moved, so it is still at home for the next press. Each press is held for
  // two frames but must click once, which gives three in all.
  for (int i = 0; i < 3; ++i) {
    p.press(home.xy());
    p.frames(2);
    p.release();
    p.frames(2);
  }
  EXPECT_EQ(clicks(p), 3);
}
