// The completion controllers of the three feeding levels: each tests the flags of its
// level's three animals; the victory sound is the WinMusic on the controller's object.
#pragma once

#include <span>

#include "mechanics/completion_controller.h"
#include "minigames/animal_feeding/feeding_rule.h"

namespace game {

// What the feeding levels share: WinMusic on the controller's object, the sound first,
// the overlay after 4 s and the next scene after 5 s.
constexpr CompletionPlan feedingLevel(std::span<const Goal> goals, SceneTarget target) {
  return {goals, VictorySound::WinMusicOnSelf, StepOrder::SoundFirst, 4, 5, target, "EndScene"};
}

inline constexpr Goal kWinAnimalGoals[] = {goal<RightCow, &RightCow::flag>, goal<RightCat, &RightCat::flag>,
                                           goal<RightDog, &RightDog::flag>};
inline constexpr Goal kWinAnimalTwoGoals[] = {
    goal<RightRabbit, &RightRabbit::flag>, goal<RightMonkey, &RightMonkey::flag>, goal<RightMouse, &RightMouse::flag>};
inline constexpr Goal kWinAnimalThreeGoals[] = {goal<RightDog, &RightDog::flag>, goal<RightCat, &RightCat::flag>,
                                                goal<RightMouse, &RightMouse::flag>};

inline constexpr CompletionPlan kWinAnimal = feedingLevel(kWinAnimalGoals, SceneTarget::at(13));
inline constexpr CompletionPlan kWinAnimalTwo = feedingLevel(kWinAnimalTwoGoals, SceneTarget::at(14));
inline constexpr CompletionPlan kWinAnimalThree =
    lastOfChain(feedingLevel(kWinAnimalThreeGoals, SceneTarget::named("Choose")), "AnimalEat");

class WinAnimal final : public CompletionController<WinAnimal, kWinAnimal> {};
class WinAnimalTwo final : public CompletionController<WinAnimalTwo, kWinAnimalTwo> {};
class WinAnimalThree final : public CompletionController<WinAnimalThree, kWinAnimalThree> {};

}  // namespace game
