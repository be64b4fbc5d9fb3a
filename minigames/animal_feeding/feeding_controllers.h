// The completion controllers of the three feeding levels: each tests the flags of its
// level's three animals; the victory sound is the WinMusic on the controller's object.
#pragma once

#include <span>

#include "mechanics/completion_controller.h"
#include "minigames/animal_feeding/feeding_rule.h"

namespace game {

// The controller of level `level` of the feeding chain. What the feeding levels share:
// WinMusic on the controller's object, the sound first, the overlay after 4 s and the
// next scene after 5 s.
consteval CompletionPlan feedingLevel(std::span<const Goal> goals, std::size_t level) {
  return {goals, VictorySound::WinMusicOnSelf, StepOrder::SoundFirst, 4, 5, exitOf("AnimalEat", level), "EndScene"};
}

inline constexpr Goal kWinAnimalGoals[] = {goal<RightCow, &RightCow::flag>, goal<RightCat, &RightCat::flag>,
                                           goal<RightDog, &RightDog::flag>};
inline constexpr Goal kWinAnimalTwoGoals[] = {
    goal<RightRabbit, &RightRabbit::flag>, goal<RightMonkey, &RightMonkey::flag>, goal<RightMouse, &RightMouse::flag>};
inline constexpr Goal kWinAnimalThreeGoals[] = {goal<RightDog, &RightDog::flag>, goal<RightCat, &RightCat::flag>,
                                                goal<RightMouse, &RightMouse::flag>};

inline constexpr CompletionPlan kWinAnimal = feedingLevel(kWinAnimalGoals, 1);
inline constexpr CompletionPlan kWinAnimalTwo = feedingLevel(kWinAnimalTwoGoals, 2);
inline constexpr CompletionPlan kWinAnimalThree = feedingLevel(kWinAnimalThreeGoals, 3);

class WinAnimal final : public CompletionController<WinAnimal, kWinAnimal> {};
class WinAnimalTwo final : public CompletionController<WinAnimalTwo, kWinAnimalTwo> {};
class WinAnimalThree final : public CompletionController<WinAnimalThree, kWinAnimalThree> {};

}  // namespace game
