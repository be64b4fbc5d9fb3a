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

// The controller of level `level` of the pizza chain: the goals and timing of every pizza
// level, and the exit of its own.
[[nodiscard]] consteval CompletionPlan pizzaLevel(std::size_t level) {
  return {kPizzaGoals, VictorySound::ChildrenSoundOnSelf, StepOrder::SoundFirst, 3, 4, exitOf("PizzaLevel", level),
          "endScene"};
}

inline constexpr CompletionPlan kWinPizza = pizzaLevel(1);
inline constexpr CompletionPlan kWinPizza1 = pizzaLevel(2);
inline constexpr CompletionPlan kWinPizza2 = pizzaLevel(3);

class WinPizza final : public CompletionController<WinPizza, kWinPizza> {};
class WinPizza1 final : public CompletionController<WinPizza1, kWinPizza1> {};
class WinPizza2 final : public CompletionController<WinPizza2, kWinPizza2> {};

}  // namespace game
