// A small child's hand on the whole screen for half an hour of game time, wherever the
// game leads: quick taps, long presses held still and drags, several a second. It must
// not find its way through the grown-up questions: the store page never opens, and the
// information screen is reached in at most one run of twenty.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "nav_support.h"
#include "navigation/gate_rest.h"

namespace navtest {
namespace {

// The hand's own draws, anywhere on the play area.
class Hand : public Draws {
 public:
  explicit Hand(std::uint64_t seed) : Draws(seed * 0x2545F4914F6CDD1DULL + 7) {}
  engine::Vec2 anywhere() {
    return {static_cast<float>(uniform(-8.9, 8.9)), static_cast<float>(uniform(-5.0, 5.0))};
  }
};

struct RunResult {
  bool storeOpened = false;
  bool infoEntered = false;
  int gateTries = 0;  // wrong tries the questions answered with the wrong-answer sound
};

RunResult childPlays(std::uint64_t seed, double seconds) {
  RealGame g("MainMenu", nullptr, seed);
  Hand hand(seed);
  headless::Simulator& sim = g.sim();
  while (g.now() < seconds) {
    const double kind = hand.uniform(0, 1);
    engine::Vec2 at = hand.anywhere();
    sim.press(at);
    sim.frames(1);
    if (kind < 0.5) {  // a quick tap
      sim.frames(static_cast<long long>(hand.uniform(0, 8)));
    } else if (kind < 0.7) {  // a long press, held still
      g.wait(hand.uniform(0.5, 3.0));
    } else {  // a drag to somewhere else
      const engine::Vec2 to = hand.anywhere();
      const int steps = static_cast<int>(hand.uniform(12, 90));
      for (int i = 1; i <= steps; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(steps);
        sim.move({at.x + (to.x - at.x) * f, at.y + (to.y - at.y) * f});
        sim.frames(1);
      }
    }
    sim.release();
    sim.frames(1);
    g.wait(hand.uniform(0.05, 0.6));
  }
  RunResult r;
  r.storeOpened = !g.events("open_url").empty();
  for (const SceneEntry& e : g.scenesEntered()) r.infoEntered = r.infoEntered || e.name == "Info";
  for (const engine::Event& e : g.events("sound"))
    if (e.fields.at("clip") == "try_again" && e.fields.at("object").get<std::string>().find("question_") != std::string::npos)
      ++r.gateTries;
  return r;
}

TEST(ChildHand, HalfAnHourOfRandomTouchesOpensNoStorePageAndRarelyTheInformationScreen) {
  constexpr int kRuns = 20;
  constexpr double kSeconds = 30 * 60;
  int store = 0, info = 0, tries = 0;
  for (std::uint64_t seed = 1; seed <= kRuns; ++seed) {
    const RunResult r = childPlays(seed, kSeconds);
    store += r.storeOpened;
    info += r.infoEntered;
    tries += r.gateTries;
  }
  EXPECT_EQ(store, 0) << "runs in which the store page opened";
  EXPECT_LE(info, 1) << "runs in which the information screen was entered";
  // The hand did meet the questions, many times: the gate was tried, not missed. Its
  // rests leave room for only a few tries in half an hour; the hand made at least half
  // of those in each run on average.
  int mostTries = 0;
  for (double t = 0; t < kSeconds; t += game::GateRest::restAfter(mostTries)) ++mostTries;
  EXPECT_GE(tries, kRuns * mostTries / 2) << "wrong tries at the questions, of at most " << mostTries << " a run";
  std::printf("child's hand: %d runs, store page in %d, information screen in %d, %d wrong tries at the questions\n",
              kRuns, store, info, tries);
}

}  // namespace
}  // namespace navtest
