// The completion controllers of the three pizza levels. Each waits for all four
// ingredients to be caught, then enables the ChildrenSound on its own object, shows the
// overlay (field `endScene`) 3 s later and loads the next level 4 s later; the last one
// goes back to the chooser.
#pragma once

#include "mechanics/completion_controller.h"
#include "minigames/pizza/ingredient_rules.h"

namespace game {

inline constexpr Goal kPizzaGoals[] = {
    goal<PizzaOne::Family, &PizzaOne::Family::win>,
    goal<PizzaTwo::Family, &PizzaTwo::Family::win>,
    goal<PizzaThree::Family, &PizzaThree::Family::win>,
    goal<PizzaFour::Family, &PizzaFour::Family::win>,
};

// One level's controller: the goals and timing of every pizza level, and its own target.
[[nodiscard]] constexpr CompletionPlan pizzaLevel(SceneTarget next) {
  return {kPizzaGoals, VictorySound::ChildrenSoundOnSelf, StepOrder::SoundFirst, 3, 4, next, "endScene"};
}

inline constexpr CompletionPlan kWinPizza = pizzaLevel(SceneTarget::at(16));
inline constexpr CompletionPlan kWinPizza1 = pizzaLevel(SceneTarget::at(17));
inline constexpr CompletionPlan kWinPizza2 = lastOfChain(pizzaLevel(SceneTarget::named("Choose")), "PizzaLevel");

class WinPizza final : public CompletionController<WinPizza, kWinPizza> {};
class WinPizza1 final : public CompletionController<WinPizza1, kWinPizza1> {};
class WinPizza2 final : public CompletionController<WinPizza2, kWinPizza2> {};

}  // namespace game
