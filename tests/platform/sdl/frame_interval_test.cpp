// The desktop loop does not trust its clock: a frame interval that is negative, zero, not
// a finite number or longer than the loop ever waits is one ordinary frame, and a
// catch-up after a sleep is bounded in steps and in game time whatever it is given.
#include "platform/sdl/frame_interval.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <numeric>

#include "engine/frame_order.h"
#include "platform/sdl/idle.h"

namespace {

using desktop::frameInterval;
using desktop::kOrdinaryFrame;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(FrameInterval, AnIntervalThatCannotBeOrStandsStillIsOneOrdinaryFrame) {
  struct Case {
    const char* what;
    double seconds, expected;
  };
  for (const Case& c : {Case{"ordinary", 0.016, 0.016}, Case{"zero", 0, kOrdinaryFrame}, Case{"after a long sleep", 3000, 3000},
                        Case{"backward", -0.5, kOrdinaryFrame}, Case{"huge", 1e10, kOrdinaryFrame},
                        Case{"infinite", kInf, kOrdinaryFrame}, Case{"backward infinite", -kInf, kOrdinaryFrame},
                        Case{"not a number", kNaN, kOrdinaryFrame}})
    EXPECT_EQ(frameInterval(c.seconds), c.expected) << c.what;
}

TEST(FrameInterval, CounterReadingsThatGoBackStandStillOrHaveNoFrequencyAreOneOrdinaryFrame) {
  constexpr std::uint64_t kHz = 1'000'000'000;
  struct Case {
    const char* what;
    std::uint64_t then, now, frequency;
    double expected;
  };
  for (const Case& c : {Case{"ordinary", 5 * kHz, 5 * kHz + kHz / 50, kHz, 0.02}, Case{"zero", 7, 7, kHz, kOrdinaryFrame},
                        Case{"backward by one tick", 1000, 999, kHz, kOrdinaryFrame},
                        Case{"backward by a day", 100'000 * kHz, 13'600 * kHz, kHz, kOrdinaryFrame},
                        Case{"huge", 0, UINT64_MAX, kHz, kOrdinaryFrame},
                        Case{"no frequency", 10, 20, 0, kOrdinaryFrame}, Case{"no frequency, no time", 10, 10, 0, kOrdinaryFrame}})
    EXPECT_DOUBLE_EQ(frameInterval(c.then, c.now, c.frequency), c.expected) << c.what;
}

TEST(FrameInterval, ACatchUpIsBoundedWhateverTheTimeSlept) {
  const auto maxSteps = static_cast<std::size_t>(desktop::kLongestCatchUp / engine::kMaxFrameTime + 1);
  for (double s : {desktop::kLongestCatchUp + 1, 1e12, kInf}) {
    const auto steps = desktop::catchUpSteps(s);
    EXPECT_LE(steps.size(), maxSteps) << s;
    EXPECT_NEAR(std::accumulate(steps.begin(), steps.end(), 0.0), desktop::kLongestCatchUp, 1e-6) << s;
  }
  for (double s : {kNaN, -kInf}) EXPECT_TRUE(desktop::catchUpSteps(s).empty()) << s;
}

}  // namespace
