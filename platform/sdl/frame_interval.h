// The time a frame steps the world by, from two readings of the performance counter.
// The clock is not trusted: a reading before the last one (a clock set back, a counter
// that wrapped), the same reading again (a clock that stands still would otherwise hold
// game time at 0 for ever), one that gives no finite number (a frequency of 0) or an
// interval longer than the loop ever waits for a timed routine is one ordinary frame, so
// the game goes on as if one frame had passed.
#pragma once

#include <cstdint>

namespace desktop {

inline constexpr double kOrdinaryFrame = 1.0 / 60;
// The loop sleeps at most an hour while a routine waits for time (longer only when
// nothing waits, and then the time slept does not matter).
inline constexpr double kLongestInterval = 3600;

// `seconds` as a frame interval: itself when it is finite and in (0, kLongestInterval],
// else kOrdinaryFrame.
[[nodiscard]] double frameInterval(double seconds) noexcept;
// The interval from counter reading `then` to `now`, at `frequency` counts a second.
[[nodiscard]] double frameInterval(std::uint64_t then, std::uint64_t now, std::uint64_t frequency) noexcept;

}  // namespace desktop
