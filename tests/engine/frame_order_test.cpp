// The order of callbacks within a frame, as frame_order.h writes it down.
#include "test_support.h"

using namespace enginetest;

namespace {

// Records its own callbacks and, in onUpdate, starts a routine that records where it
// resumes: after the every-frame callbacks and at the end of the frame.
struct PhaseProbe : Recorder {
  engine::Routine probe() {
    note("routine first pass");
    co_await engine::waitEndOfFrame();
    note("end of frame");
    co_await engine::nextFrame();
    note("next frame");
  }
  bool started = false;
  void onUpdate() override {
    Recorder::onUpdate();
    if (!started) {
      started = true;
      startRoutine(probe());
    }
  }
};

const char* kScene = R"({"objects": [
  {"name": "a", "position": [0, 0], "collider": {"size": [1, 1], "trigger": true},
   "behaviours": [{"class": "PhaseProbe"}]},
  {"name": "b", "position": [5, 0], "collider": {"size": [1, 1]}, "behaviours": [{"class": "Recorder"}]}
]})";

}  // namespace

TEST(FrameOrder, CallbacksRunInTheWrittenOrder) {
  TestGame g;
  g.registry.add<PhaseProbe>("PhaseProbe");
  g.addScene("s", kScene);
  g.start("s");
  EXPECT_EQ(calls, (std::vector<std::string>{"a:create", "b:create", "a:start", "b:start", "a:update",
                                             "a:routine first pass", "b:update", "a:end of frame"}));
  calls.clear();
  // Press "a", move "b" onto "a": press, then the new trigger contact, then update, then
  // the routine waiting for the next frame.
  g.world().pointerDown(0, {-0.4f, 0});
  g.obj("b")->setPosition({0.5f, 0, 0});
  g.frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"a:down", "a:enter b", "b:enter a", "a:update", "b:update",
                                             "a:next frame"}));
  calls.clear();
  g.frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"a:drag", "a:update", "b:update"}))
      << "a frame held after the press frame drags";
  calls.clear();
  g.world().pointerUp(0, {-0.4f, 0});
  g.frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"a:up", "a:click", "a:update", "b:update"}));
}

TEST(FrameOrder, DisabledBehaviourStartsOnlyWhenEnabledAndBeforeItsFirstUpdate) {
  TestGame g;
  g.addScene("s", R"({"objects": [{"name": "a", "behaviours": [{"class": "Recorder", "enabled": false}]}]})");
  g.start("s");
  EXPECT_EQ(calls, (std::vector<std::string>{"a:create"}));
  calls.clear();
  g.frames(3);
  EXPECT_TRUE(calls.empty());
  g.get<Recorder>("a")->setEnabled(true);
  g.get<Recorder>("a")->setEnabled(false);
  g.get<Recorder>("a")->setEnabled(true);
  g.frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"a:start", "a:update"})) << "started once, however often enabled";
}

TEST(FrameOrder, FrameTimeIsClampedAndGameTimeAdvancesByIt) {
  TestGame g;
  g.addScene("s", R"({"objects": []})");
  g.start("s", 0.02);
  g.frames(1, 5.0);
  EXPECT_DOUBLE_EQ(g.world().deltaTime(), engine::kMaxFrameTime);
  EXPECT_NEAR(g.world().time(), 0.02 + engine::kMaxFrameTime, 1e-12);
  g.frames(1, -1.0);
  EXPECT_EQ(g.world().deltaTime(), 0.0);
}
