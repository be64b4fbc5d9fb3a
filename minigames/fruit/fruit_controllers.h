// The completion controllers of the five fruit levels. Each waits for all three counters
// to be full, then enables the WinMusic on its object or beneath it, shows the overlay
// 4 s later and loads the next level of the chain 5 s later; the last one goes back to
// the chooser.
#pragma once

#include "mechanics/completion_controller.h"
#include "minigames/fruit/fruit_counters.h"

namespace game {

inline constexpr Goal kFruitGoals[] = {
    goal<one::Family, &one::Family::flag>,
    goal<two::Family, &two::Family::flag>,
    goal<three::Family, &three::Family::flag>,
};

// The controller of level `level` of the fruit chain: the goals and timing of every fruit
// level, and the exit of its own.
[[nodiscard]] consteval CompletionPlan fruitLevel(std::size_t level) {
  return {kFruitGoals, VictorySound::WinMusicBelow, StepOrder::SoundFirst, 4, 5, exitOf("FruitLevel", level),
          "EndScene"};
}

inline constexpr CompletionPlan kWin = fruitLevel(1);
inline constexpr CompletionPlan kWin1 = fruitLevel(2);
inline constexpr CompletionPlan kWin2 = fruitLevel(3);
inline constexpr CompletionPlan kWin3 = fruitLevel(4);
inline constexpr CompletionPlan kWin4 = fruitLevel(5);

class Win final : public CompletionController<Win, kWin> {};
class Win1 final : public CompletionController<Win1, kWin1> {};
class Win2 final : public CompletionController<Win2, kWin2> {};
class Win3 final : public CompletionController<Win3, kWin3> {};
class Win4 final : public CompletionController<Win4, kWin4> {};

}  // namespace game
