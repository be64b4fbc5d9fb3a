// Looping glides: the step taken once, the first pass inside the starting callback, the
// stop tests, several glides on one object, and a contact glide's moving target.
#include <gtest/gtest.h>

#include "play_fixture.h"
#include "test_behaviours.h"

using engine::Vec2;
using engine::Vec3;
using playtest::kFrameTimes;
using playtest::Play;
using playtest::TestGlide;

namespace {

// The glide scene with the first frame already run at `dt`; "rule" glides "mover" from
// (-3, 0, 0.5) toward (0, 0).
struct GlideLevel {
  Play p;
  explicit GlideLevel(double dt = 1.0 / 60) { p.start("glide", dt); }
  TestGlide& rule() { return p.get<TestGlide>("rule"); }
  TestGlide& piece() { return p.get<TestGlide>("piece"); }
  Vec3 mover() { return p.obj("mover").position(); }
  float moverDistance() { return engine::distance(mover().xy(), rule().target); }
};

}  // namespace

TEST(Glide, StepIsTheFrameTimeOfItsFirstFrameAndTheFirstPassRunsInTheStartingCallback) {
  struct Case {
    float multiplier;
    double first;  // frame time of the frame in which the glide starts
    double later;  // frame time of the frames after it
  };
  const Case cases[] = {{1, 0.02, 0.05}, {5, 0.02, 0.05}, {1, 0.05, 1.0 / 144}, {5, 1.0 / 144, 0.1}, {1, 0, 1.0 / 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE("multiplier " + std::to_string(c.multiplier) + ", first frame " + std::to_string(c.first));
    GlideLevel g(c.first);
    g.rule().multiplier = c.multiplier;
    g.rule().pending = 1;
    g.p.frames(1);
    const double s = c.first * c.multiplier;
    ASSERT_TRUE(g.rule().afterStart);
    EXPECT_NEAR(g.rule().afterStart->x, -3 + s, 1e-5);  // one pass inside onUpdate
    EXPECT_EQ(g.rule().afterStart->z, 0.0f);
    EXPECT_NEAR(g.mover().x, -3 + 2 * s, 1e-5);  // and one at the end of that frame
    g.p.setDt(c.later);
    g.p.frames(5);
    EXPECT_NEAR(g.mover().x, -3 + 7 * s, 1e-5);
    EXPECT_EQ(g.mover().y, 0.0f);
    EXPECT_EQ(g.p.world().routineCount(), 1u);  // a zero step never arrives, so never ends
  }
}

TEST(Glide, StopDistanceDecidesWhereAFartherThanGlideRests) {
  struct Case {
    const char* what;
    int test;
    float edge;
    float rest;  // the distance from the target at which it comes to rest
    bool endsByItself;
  };
  const Case cases[] = {
      {"positive edge: rests up to one step inside the edge", 0, 0.5f, 0.5f, true},
      {"zero edge: ends on the target", 0, 0, 0, true},
      {"negative edge: holds the object on the target", 0, -1, 0, false},
      {"no test: holds the object on the target whatever the edge", 2, 100, 0, false},
  };
  for (double dt : kFrameTimes) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " at dt " + std::to_string(dt));
      GlideLevel g(dt);
      g.rule().test = c.test;
      g.rule().edge = c.edge;
      g.rule().pending = 1;
      g.p.frames(1);
      g.p.wait(4);  // 3 units at 1 unit per second
      EXPECT_LE(g.moverDistance(), c.rest + 1e-5f);
      EXPECT_GE(g.moverDistance(), c.rest - static_cast<float>(dt) - 1e-5f);
      if (c.rest > 0) {
        EXPECT_GT(g.moverDistance(), 0.0f);
      }
      EXPECT_EQ(g.mover().z, 0.0f);
      EXPECT_EQ(g.p.world().routineCount(), c.endsByItself ? 0u : 1u);
      // Pushed away, only a glide that still runs brings it back.
      g.p.obj("mover").setPosition({1, 1, 0.25f});
      g.p.wait(2);
      EXPECT_EQ(g.mover(), (c.endsByItself ? Vec3{1, 1, 0.25f} : Vec3{0, 0, 0}));
    }
  }
}

TEST(Glide, TwoGlidesOnOneObjectMoveItTwoStepsPerFrame) {
  for (int glides : {1, 2}) {
    SCOPED_TRACE(glides);
    GlideLevel g(0.01);
    g.rule().pending = glides;
    g.p.frames(4);  // each glide: two passes in its first frame, one in each later one
    EXPECT_NEAR(g.mover().x, -3 + glides * 5 * 0.01, 1e-5);
  }
}

TEST(Glide, EveryPassReadsTheOwnersFieldsAfresh) {
  struct Case {
    const char* what;
    void (*change)(TestGlide&);
    bool goesOn;  // the glide still moves the object after the change
  };
  const Case cases[] = {
      {"a new target point is followed", [](TestGlide& r) { r.target = {1, 1}; }, true},
      {"a stop distance raised beyond the object ends it", [](TestGlide& r) { r.edge = 10; }, false},
      {"a missing moving object ends it", [](TestGlide& r) { r.obj = {}; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GlideLevel g;
    g.rule().edge = -1;  // would never end by itself
    g.rule().pending = 1;
    g.p.frames(10);
    const engine::ObjectRef mover = g.rule().obj;
    c.change(g.rule());
    g.p.frames(1);
    const Vec3 reached = g.mover();
    g.rule().obj = mover;
    g.p.wait(5);
    if (c.goesOn) {
      EXPECT_EQ(g.mover(), (Vec3{1, 1, 0}));
    } else {
      EXPECT_EQ(g.p.world().routineCount(), 0u);
      EXPECT_EQ(g.mover(), reached);  // the moves already made stay
    }
  }
}

TEST(Glide, ContactGlideFollowsItsTargetWhileItMoves) {
  for (double dt : kFrameTimes) {
    SCOPED_TRACE(dt);
    GlideLevel g(dt);
    g.piece().multiplier = 5;
    g.p.obj("piece").setPosition({2, 3, 0.5f});  // inside the twin's trigger, 2 units from its centre
    g.p.frames(1);
    ASSERT_TRUE(g.piece().afterStart) << "the contact did not start a glide";
    EXPECT_NEAR(g.piece().afterStart->x, 2 + 5 * dt, 1e-5);
    g.p.wait(0.1);
    g.p.obj("twin").setPosition({4, 2, 0});
    g.p.wait(1);
    EXPECT_EQ(g.p.obj("piece").position(), (Vec3{4, 2, 0}));
    EXPECT_EQ(g.p.world().routineCount(), 0u);
  }
}

TEST(Glide, NearerThanGlideEndsAtOnceFromTheEdgeOnAndOtherwiseKeepsFollowing) {
  struct Case {
    float startDistance;
    bool moves;
  };
  for (const Case& c : {Case{0.5f, false}, Case{1.0f, false}, Case{0.3f, true}}) {
    SCOPED_TRACE(c.startDistance);
    GlideLevel g;
    g.piece().test = 1;
    g.piece().edge = 0.5f;
    const Vec3 start{4 - c.startDistance, 3, 0.5f};
    g.p.obj("piece").setPosition(start);
    g.p.frames(1);
    ASSERT_TRUE(g.piece().afterStart) << "the contact did not start a glide";
    if (!c.moves) {
      EXPECT_EQ(g.p.obj("piece").position(), start);
      EXPECT_EQ(g.p.world().routineCount(), 0u);
      continue;
    }
    g.p.wait(1);
    EXPECT_EQ(g.p.obj("piece").position(), (Vec3{4, 3, 0}));
    for (int i = 1; i <= 60; ++i) {  // the twin drifts slower than the glide's step
      g.p.obj("twin").setPosition({4 + 0.005f * static_cast<float>(i), 3, 0});
      g.p.frames(1);
    }
    EXPECT_NEAR(g.p.obj("piece").position().x, 4.3f, 1e-5f);
    EXPECT_EQ(g.p.world().routineCount(), 1u);
  }
}
