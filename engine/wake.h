// When a frame loop that stops stepping while nothing happens must step the world again:
// the one rule for the loop of every platform. A scene load asked for, or a routine that
// waits for the next frame or for the end of one, wants the next frame at once; a routine
// that waits for seconds wants a frame when its wait ends (every timed change of the
// game: scene changes, marks, ad polling, glides' delays); with neither, only input wakes
// the loop. What the world cannot see (sound, the platform's own cover such as the break
// card, a held finger, a picture still changing) the platform adds to it.
//
//   if (const auto wait = engine::secondsUntilWake(world)) sleepAtMost(*wait);
//   else sleepUntilInput();
#pragma once

#include <optional>

namespace engine {

class World;

// The game time of the next frame the world needs, from its own state.
struct Wake {
  enum class When { NextFrame, At, OnInput };
  When when = When::OnInput;
  double at = 0;  // game time, for When::At
};

[[nodiscard]] Wake nextWake(const World& world) noexcept;
// Seconds of game time from now until that frame: 0 for the next frame (or a time already
// passed); nullopt when only input wakes the loop.
[[nodiscard]] std::optional<double> secondsUntilWake(const World& world) noexcept;

}  // namespace engine
