// A child who only taps, as fast as the grown-up gate lets it: whenever a button opens a
// question it taps random keys, and now and then a random point of the card, until the
// question closes; while the gate rests it taps the information and star buttons on and
// on. However long it goes on, the rests leave it a few tries, each passing about once in
// a thousand: it must never type an answer.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/game_object.h"
#include "nav_support.h"
#include "navigation/gate_question.h"

namespace navtest {
namespace {

// The child's own draws.
class Taps : public Draws {
 public:
  explicit Taps(std::uint64_t seed) : Draws(seed * 0x9E3779B97F4A7C15ULL + 11) {}
};

struct Outcome {
  int tries = 0;   // questions that closed on a wrong try
  int passes = 0;  // answers typed whole: the way on showed
};

// The question panel shown, or null.
engine::GameObject* openQuestion(RealGame& g) {
  for (const char* name : {"question_1", "rate_question_1"})
    if (engine::GameObject* p = &g.obj(name); p->activeSelf()) return p;
  return nullptr;
}

void tapAt(RealGame& g, engine::Vec2 at) {
  g.sim().press(at);
  g.sim().frames(1);
  g.sim().release();
  g.sim().frames(1);
}

// The way on of a panel is shown: the whole answer was typed.
bool passed(engine::GameObject& panel) {
  for (const char* way : {"right", "button_rate"})
    if (engine::GameObject* w = below(panel, way); w && w->activeInHierarchy()) return true;
  return false;
}

// One child for `seconds` of game time. `cardShare` of its taps in a question land on a
// random point of the card, the others on a random key. With `restless`, the rest is
// forgotten after every try (to measure the chance of one try quickly).
Outcome childTaps(std::uint64_t seed, double seconds, double cardShare, bool restless) {
  RealGame g("MainMenu", nullptr, seed);
  Taps taps(seed);
  Outcome out;
  bool inQuestion = false;
  while (g.now() < seconds) {
    engine::GameObject* panel = openQuestion(g);
    if (!panel) {
      if (inQuestion) {  // the question closed: a wrong try, or the close button
        ++out.tries;
        if (restless) game::GateQuestion::resetGate();
      }
      inQuestion = false;
      tapAt(g, taps.below(2) ? engine::Vec2{-6.4f, -3.4f} : engine::Vec2{6.4f, -3.4f});
      continue;
    }
    inQuestion = true;
    if (passed(*panel)) {
      ++out.passes;
      g.tap(*below(*panel, "close"));
      inQuestion = false;
      continue;
    }
    if (taps.uniform(0, 1) < cardShare) {
      tapAt(g, {static_cast<float>(taps.uniform(-6.2, 6.2)), static_cast<float>(taps.uniform(-4.8, 4.8))});
    } else {
      const engine::Vec3 key = below(*panel, "key_" + std::to_string(taps.below(10)))->position();
      tapAt(g, {key.x, key.y});
    }
  }
  return out;
}

// Twenty children, half an hour each, with the rests as they are: not one answer typed.
TEST(GateChildModel, TwentyChildrenTappingForHalfAnHourEachNeverTypeAnAnswer) {
  const auto started = std::chrono::steady_clock::now();
  int tries = 0;
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    const Outcome o = childTaps(seed, 30 * 60, 0.25, false);
    EXPECT_EQ(o.passes, 0) << "seed " << seed;
    EXPECT_GE(o.tries, 5) << "seed " << seed << ": the child met the gate";
    tries += o.tries;
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("gate child model: 20 children x 30 min, %d tries, no answer typed (%.1f s)\n", tries, wall);
}

// The chance of one try, measured over many with the rests taken away: a child tapping
// keys only types the three digits about once in a thousand tries (a Poisson count of
// mean 20 in 20,000 tries lies between 6 and 38 but for about one in 10,000 runs).
TEST(GateChildModel, OneTryOfRandomKeysPassesAboutOnceInAThousand) {
  Outcome all;
  for (std::uint64_t seed = 1; all.tries + all.passes < 20000; ++seed) {
    const Outcome o = childTaps(seed, 3000, 0.0, true);
    all.tries += o.tries;
    all.passes += o.passes;
  }
  EXPECT_GE(all.passes, 6);
  EXPECT_LE(all.passes, 38);
  std::printf("gate child model: %d of %d tries typed the answer\n", all.passes, all.tries + all.passes);
}

}  // namespace
}  // namespace navtest
