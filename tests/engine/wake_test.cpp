// When a loop that sleeps while nothing happens must step the world again: at once for a
// pending load or a routine that waits for a frame, at the earliest end of a wait for
// seconds, and only on input when nothing waits.
#include "engine/wake.h"

#include "engine/world.h"
#include "test_support.h"

using namespace enginetest;

namespace {

// Starts, on start, routines that wait as its fields say: `seconds` (when not negative)
// and, when `frame` is set, one that waits for the next frame (`endOfFrame`: for the end
// of one) over and over.
struct Sleeper : engine::Behaviour {
  float seconds = -1;
  bool frame = false;
  bool endOfFrame = false;
  static void reflect(engine::Fields<Sleeper>& f) {
    f.field("seconds", &Sleeper::seconds).field("frame", &Sleeper::frame).field("endOfFrame", &Sleeper::endOfFrame);
  }
  engine::Routine timed() { co_await engine::waitSeconds(seconds); }
  engine::Routine everyFrame() {
    for (;;) co_await (endOfFrame ? engine::waitEndOfFrame() : engine::nextFrame());
  }
  void onStart() override {
    if (seconds >= 0) startRoutine(timed());
    if (frame) startRoutine(everyFrame());
  }
};

struct Case {
  const char* label;
  const char* objects;           // the scene's objects
  std::optional<double> expect;  // seconds until the wake, after the first frame
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.label; }
};

class WakeRule : public ::testing::TestWithParam<Case> {};

TEST_P(WakeRule, SaysWhenTheWorldNeedsItsNextFrame) {
  const Case& c = GetParam();
  TestGame g;
  g.registry.add<Sleeper>("Sleeper");
  g.addScene("s", std::string(R"({"objects": )") + c.objects + "}");
  g.start("s");
  const auto wait = engine::secondsUntilWake(g.world());
  ASSERT_EQ(wait.has_value(), c.expect.has_value()) << c.label;
  if (c.expect) {
    EXPECT_NEAR(*wait, *c.expect, 1e-9) << c.label;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Waits, WakeRule,
    ::testing::Values(
        Case{"nothing waits", R"([{"name": "a"}])", std::nullopt},
        Case{"a wait for seconds", R"([{"name": "a", "behaviours": [{"class": "Sleeper", "seconds": 1.5}]}])", 1.5},
        Case{"the earliest of two waits",
             R"([{"name": "a", "behaviours": [{"class": "Sleeper", "seconds": 3}, {"class": "Sleeper", "seconds": 0.25}]}])",
             0.25},
        Case{"a wait for the next frame beside a wait for seconds",
             R"([{"name": "a", "behaviours": [{"class": "Sleeper", "seconds": 2, "frame": true}]}])", 0.0},
        Case{"a wait for the end of a frame",
             R"([{"name": "a", "behaviours": [{"class": "Sleeper", "frame": true, "endOfFrame": true}]}])", 0.0}));

TEST(WakeRule, AWaitCountsDownEndsWithItsOwnerAndALoadAskedForWantsTheNextFrame) {
  TestGame g;
  g.registry.add<Sleeper>("Sleeper");
  g.addScene("s", R"({"objects": [{"name": "a", "behaviours": [{"class": "Sleeper", "seconds": 0.5}]},
                                  {"name": "b", "behaviours": [{"class": "Sleeper", "seconds": 0.2, "frame": true}]}]})");
  g.addScene("t", R"({"objects": []})");
  g.start("s");
  g.obj("b")->setActive(false);  // its routines end: neither of its waits counts
  EXPECT_NEAR(*engine::secondsUntilWake(g.world()), 0.5, 1e-9);
  g.world().step(0.1);
  EXPECT_NEAR(*engine::secondsUntilWake(g.world()), 0.4, 1e-9);
  g.world().loadScene("t");
  EXPECT_EQ(engine::nextWake(g.world()).when, engine::Wake::When::NextFrame);
  EXPECT_EQ(engine::secondsUntilWake(g.world()), 0.0);
  g.frames(2);
  EXPECT_EQ(engine::nextWake(g.world()).when, engine::Wake::When::OnInput) << "the old scene's wait went with it";
}

}  // namespace
