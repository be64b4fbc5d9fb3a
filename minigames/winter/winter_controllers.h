// The completion controllers of the three winter levels: one goal, `win` of the first
// RightToys beneath them; the victory sound is the audio source on their own object,
// laid out disabled and set to play as it is enabled. Their every-frame callback only
// calls their public `Win`, which holds the goal test and the completion sequence.
#pragma once

#include "mechanics/completion_controller.h"
#include "minigames/winter/right_toys.h"

namespace game {

inline constexpr Goal kChristmasGoals[] = {goal<RightToys, &RightToys::win>};

// The controller of level `level` of the winter chain. What the winter levels share: the
// audio source on the controller's object, the sound first, the overlay after 4 s, the
// next scene after 5 s, the test inside `Win`.
consteval CompletionPlan winterLevel(std::size_t level) {
  return {kChristmasGoals, VictorySound::AudioSourceOnSelf, StepOrder::SoundFirst, 4, 5, exitOf("Winter", level),
          "EndScene", EntryPoint::Win};
}

inline constexpr CompletionPlan kChristmasWin = winterLevel(1);
inline constexpr CompletionPlan kChristmasWin1 = winterLevel(2);
inline constexpr CompletionPlan kChristmasWin2 = winterLevel(3);

class ChristmasWin final : public CompletionController<ChristmasWin, kChristmasWin> {};
class ChristmasWin1 final : public CompletionController<ChristmasWin1, kChristmasWin1> {};
class ChristmasWin2 final : public CompletionController<ChristmasWin2, kChristmasWin2> {};

}  // namespace game
