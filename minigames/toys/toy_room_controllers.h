// The completion controllers of the three toy-room levels. Each waits for all three
// boxes to be full, then enables the WinMusic on its own object, shows the overlay 4 s
// later and loads the next level 5 s later; the last one goes back to the chooser.
#pragma once

#include "mechanics/completion_controller.h"
#include "minigames/toys/box_counters.h"

namespace game {

inline constexpr Goal kToyRoomGoals[] = {
    goal<BoxOne::Family, &BoxOne::Family::flag>,
    goal<BoxTwo::Family, &BoxTwo::Family::flag>,
    goal<BoxThree::Family, &BoxThree::Family::flag>,
};

// One level's controller: the goals and timing of every toy-room level, and its own target.
[[nodiscard]] constexpr CompletionPlan toyRoomLevel(SceneTarget next) {
  return {kToyRoomGoals, VictorySound::WinMusicOnSelf, StepOrder::SoundFirst, 4, 5, next, "EndScene"};
}

inline constexpr CompletionPlan kWinRoom = toyRoomLevel(SceneTarget::at(10));
inline constexpr CompletionPlan kWinRoom1 = toyRoomLevel(SceneTarget::at(11));
inline constexpr CompletionPlan kWinRoom2 = lastOfChain(toyRoomLevel(SceneTarget::named("Choose")), "ToysLevel");

class WinRoom final : public CompletionController<WinRoom, kWinRoom> {};
class WinRoom1 final : public CompletionController<WinRoom1, kWinRoom1> {};
class WinRoom2 final : public CompletionController<WinRoom2, kWinRoom2> {};

}  // namespace game
