// The completion controllers of the three animal-homes levels: each tests all six
// homes; they start the overlay and next-scene routines first and enable the WinMusic
// on their own object last, so a level without its music still moves on.
#pragma once

#include "mechanics/completion_controller.h"
#include "minigames/animal_homes/home_rule.h"

namespace game {

inline constexpr Goal kWinPuzzleGoals[] = {goal<Ant, &Ant::flag>,   goal<Fish, &Fish::flag>,
                                           goal<Bee, &Bee::flag>,   goal<Squrrel, &Squrrel::flag>,
                                           goal<Toad, &Toad::flag>, goal<Fox, &Fox::flag>};

// The controller of level `level` of the homes chain. What the homes levels share: all
// six homes, WinMusic on the controller's object enabled last, the overlay after 4 s and
// the next scene after 5 s.
consteval CompletionPlan homesLevel(std::size_t level) {
  return {kWinPuzzleGoals, VictorySound::WinMusicOnSelf, StepOrder::SoundLast, 4, 5, exitOf("AnimalHouseLevel", level),
          "EndScene"};
}

inline constexpr CompletionPlan kWinPuzzle = homesLevel(1);
inline constexpr CompletionPlan kWinPuzzle1 = homesLevel(2);
inline constexpr CompletionPlan kWinPuzzle2 = homesLevel(3);

class WinPuzzle final : public CompletionController<WinPuzzle, kWinPuzzle> {};
class WinPuzzle1 final : public CompletionController<WinPuzzle1, kWinPuzzle1> {};
class WinPuzzle2 final : public CompletionController<WinPuzzle2, kWinPuzzle2> {};

}  // namespace game
