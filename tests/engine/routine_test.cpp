// Routines: when a wait resumes, and when a routine ends with its owner.
#include <cmath>

#include "test_support.h"

using namespace enginetest;

// Drives small scenes frame by frame through TestGame and checks when a suspended routine resumes
// and what ends it. A behaviour starts its routine in onStart and records each resumption in its
// own fields, which the test reads after advancing the frames. Tests that expect a routine to have
// ended also check something that proves time really passed.
class WaitAtFrameRate : public ::testing::TestWithParam<double> {};

TEST_P(WaitAtFrameRate, ResumesInTheFirstFrameAtOrAfterTheTime) {
  const double dt = GetParam();
  TestGame g;
  g.addScene("s", R"({"objects": [{"name": "t", "behaviours": [{"class": "Ticker", "seconds": 0.5}]}]})");
  g.start("s", dt);
  const double started = g.world().time();
  // Each wait counts from the previous resumption, so overshoot adds up. At dt 0.07 three waits of
  // 8 frames need 24, and ceil(22.86) + 2 gives 25.
  g.frames(static_cast<int>(std::ceil(1.6 / dt)) + 2, dt);
  const auto& r = g.get<Ticker>("t")->resumed;
  ASSERT_GE(r.size(), 3u);
  double previous = started;
  for (double at : {0.5, 1.0, 1.5}) {
    const double resumed = r[static_cast<std::size_t>(std::lround(at * 2)) - 1];
    // The slack of 1e-9 absorbs rounding in the summed frame times, for instance when 0.5 falls
    // exactly on a frame.
    EXPECT_GE(resumed + 1e-9, previous + 0.5) << "not before the time";
    EXPECT_LT(resumed, previous + 0.5 + dt + 1e-9) << "in the first frame at or after it";
    previous = resumed;
  }
}

// 0.07 does not divide 0.5: frame 7 is at 0.49, too early, so the wait resumes at 0.56.
INSTANTIATE_TEST_SUITE_P(FrameRates, WaitAtFrameRate, ::testing::Values(1.0 / 30, 1.0 / 60, 1.0 / 144, 0.07));

namespace {
struct EndOfFrameMover : engine::Behaviour {
  std::vector<std::string> seen;
  engine::Routine run() {
    seen.push_back("first pass " + std::to_string(world().frame()));
    for (int i = 0; i < 2; ++i) {
      co_await engine::waitEndOfFrame();
      // A wrong phase changes the recorded text, so the single comparison of the list checks both
      // frame and phase.
      seen.push_back("end of frame " + std::to_string(world().frame()) +
                     (world().phase() == engine::Phase::EndOfFrame ? "" : " WRONG PHASE"));
    }
  }
  void onStart() override { startRoutine(run()); }
};

// Owns a long wait; counts how often it resumed.
struct Waiter : engine::Behaviour {
  int resumed = 0;
  engine::Routine run() {
    co_await engine::waitSeconds(1);
    ++resumed;
  }
  void onStart() override { startRoutine(run()); }
};
}  // namespace

TEST(Routines, WaitForEndOfFrameResumesAfterDrawingOfThatFrame) {
  TestGame g;
  g.registry.add<EndOfFrameMover>("EndOfFrameMover");
  g.addScene("s", R"({"objects": [{"name": "m", "behaviours": [{"class": "EndOfFrameMover"}]}]})");
  g.start("s");
  g.frames(3);
  EXPECT_EQ(g.get<EndOfFrameMover>("m")->seen,
            (std::vector<std::string>{"first pass 1", "end of frame 1", "end of frame 2"}));
}

TEST(Routines, EndWithTheirBehaviourTheirObjectAndTheScene) {
  const char* scene = R"({"objects": [
    {"name": "destroyed", "behaviours": [{"class": "Waiter"}]},
    {"name": "deactivated", "behaviours": [{"class": "Waiter"}]},
    {"name": "parent", "children": [{"name": "child", "behaviours": [{"class": "Waiter"}]}]},
    {"name": "kept", "behaviours": [{"class": "Waiter"}]}]})";
  TestGame g;
  g.registry.add<Waiter>("Waiter");
  g.addScene("s", scene);
  g.addScene("other", R"({"objects": []})");
  g.start("s");
  // Destroys the behaviour alone; its object stays and can still be looked up below.
  g.world().destroy(*g.get<Waiter>("destroyed"));
  g.obj("deactivated")->setActive(false);
  g.obj("parent")->setActive(false);
  g.obj("deactivated")->setActive(true);  // reactivating does not bring the routine back
  g.frames(70);
  // The control: without it, the zeros below could just mean that 70 frames were too short for the
  // wait.
  EXPECT_EQ(g.get<Waiter>("kept")->resumed, 1);
  EXPECT_EQ(g.get<Waiter>("deactivated")->resumed, 0);
  EXPECT_EQ(g.get<Waiter>("child")->resumed, 0);
  EXPECT_EQ(g.obj("destroyed")->behaviours()[0]->destroyed(), true);

  // A scene change ends every routine of the old scene.
  TestGame h;
  h.registry.add<Waiter>("Waiter");
  h.addScene("s", scene);
  h.addScene("other", R"({"objects": []})");
  h.start("s");
  // Makes the later zero meaningful: routines were running before the change.
  EXPECT_GT(h.world().routineCount(), 0u);
  h.world().loadScene("other");
  h.frames(1);
  EXPECT_EQ(h.world().routineCount(), 0u);
}

TEST(Routines, ARoutineThatDeactivatesItsOwnObjectStopsThere) {
  struct SelfHider : engine::Behaviour {
    int after = 0;
    engine::Routine run() {
      co_await engine::waitSeconds(0.1);
      // The routine is still executing here, so its coroutine frame must survive until the next
      // co_await suspends it.
      object().setActive(false);
      co_await engine::nextFrame();
      ++after;  // never reached: the routine ended with its object
    }
    void onStart() override { startRoutine(run()); }
  };
  TestGame g;
  g.registry.add<SelfHider>("SelfHider");
  g.addScene("s", R"({"objects": [{"name": "h", "behaviours": [{"class": "SelfHider"}]}]})");
  g.start("s");
  g.frames(30);
  // Shows that the routine got past its first wait, so a zero in after is not merely a late start.
  EXPECT_FALSE(g.obj("h")->activeSelf());
  EXPECT_EQ(g.obj("h")->behaviour<SelfHider>()->after, 0);
  EXPECT_EQ(g.world().routineCount(), 0u);
}
