// The loop sleeps only when nothing moves, animates, sounds or waits for a finger; it
// wakes for the next timed routine and lets game time catch up in steps the world takes
// whole, so a routine's wait ends on time.
#include "platform/sdl/idle.h"

#include <gtest/gtest.h>

#include <numeric>
#include <sstream>

#include "engine/frame_order.h"
#include "engine/wake.h"
#include "game_probe.h"
#include "platform/headless/simulator.h"

namespace {

using desktop::Activity;
using desktop::IdleGate;

const std::string kApple = "apple";
const std::string kAppleAgain = "apple";  // another scene's renderer showing the same picture

engine::DrawList picture(float x, const std::string& sprite = kApple) {
  engine::DrawList list;
  engine::DrawItem d;
  d.sprite = &sprite;
  d.center = {x, 0};
  d.size = {1, 1};
  list.items.push_back(d);
  return list;
}

TEST(IdleGate, SleepsOnlyAfterTheSamePictureForAFewFrames) {
  IdleGate gate;
  const Activity calm;
  for (int i = 0; i < IdleGate::kStillFrames; ++i) {
    gate.observe(picture(1));
    EXPECT_FALSE(gate.canSleep(calm)) << "frame " << i;
  }
  gate.observe(picture(1));
  EXPECT_TRUE(gate.canSleep(calm));
  gate.observe(picture(1.001f));  // the picture moved a little
  EXPECT_FALSE(gate.canSleep(calm));
  // The same picture from another string with the same name still counts as the same.
  gate.observe(picture(1.001f));
  for (int i = 0; i < IdleGate::kStillFrames; ++i) gate.observe(picture(1.001f, kAppleAgain));
  EXPECT_TRUE(gate.canSleep(calm));
  gate.wake();
  EXPECT_FALSE(gate.canSleep(calm));
}

TEST(IdleGate, AnythingGoingOnKeepsTheLoopRunning) {
  IdleGate gate;
  for (int i = 0; i <= IdleGate::kStillFrames; ++i) gate.observe(picture(0));
  struct Case {
    const char* name;
    bool Activity::*flag;
  };
  for (const Case& c : {Case{"animating", &Activity::animating}, Case{"audible", &Activity::audible},
                        Case{"pointer held", &Activity::pointerHeld}, Case{"load pending", &Activity::loadPending},
                        Case{"break card", &Activity::coverShown}, Case{"frame routine", &Activity::framesWanted}}) {
    Activity a;
    a.*c.flag = true;
    EXPECT_FALSE(gate.canSleep(a)) << c.name;
  }
}

TEST(IdleTiming, CatchUpStepsAddUpAndStayWithinTheLongestFrame) {
  for (double s : {0.0005, 0.1, 0.35, 1.0, 7.25, 600.0}) {
    const auto steps = desktop::catchUpSteps(s);
    ASSERT_FALSE(steps.empty()) << s;
    EXPECT_NEAR(std::accumulate(steps.begin(), steps.end(), 0.0), s, 1e-9) << s;
    for (double d : steps) EXPECT_LE(d, engine::kMaxFrameTime + 1e-12) << s;
  }
  EXPECT_TRUE(desktop::catchUpSteps(0).empty());
  EXPECT_TRUE(desktop::catchUpSteps(-1).empty());
}

TEST(IdleTiming, ATimedSceneChangeFiresOnTimeAfterASleep) {
  // The main menu's start button starts a one-second wait, then loads the chooser. The
  // loop sleeps through that second and catches up: the chooser must load then, not later.
  auto game = gameprobe::loadGame(GAME_CONTENT_DIR);
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<gameprobe::GameContent>>(game)) << std::get<std::string>(game);
  const auto played = gameprobe::quietSimulator(*std::get<std::unique_ptr<gameprobe::GameContent>>(game));
  headless::Simulator& sim = *played;
  sim.frames(2);
  ASSERT_TRUE(sim.byName("button_start")) << "no \"button_start\" in \"MainMenu\": the start button is missing or renamed";
  std::istringstream tap("tap name=button_start\n");
  ASSERT_EQ(sim.runScript(tap), 0);
  engine::World& w = sim.world();
  const auto sleep = engine::secondsUntilWake(w);
  ASSERT_TRUE(sleep);
  EXPECT_NEAR(*sleep, 1.0, 0.05);
  const double before = w.time();
  for (double s : desktop::catchUpSteps(*sleep)) w.step(s);
  EXPECT_NEAR(w.time() - before, *sleep, 1e-9);  // no step was clamped
  EXPECT_TRUE(w.loadPending()) << "the routine fired within the slept time";
  w.step(1.0 / 60);
  ASSERT_NE(w.currentScene(), nullptr);
  EXPECT_EQ(w.currentScene()->name, "Choose");
}

}  // namespace
