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

// The controller of level `level` of the toy-room chain: the goals and timing of every
// toy-room level, and the exit of its own.
[[nodiscard]] consteval CompletionPlan toyRoomLevel(std::size_t level) {
  return {kToyRoomGoals, VictorySound::WinMusicOnSelf, StepOrder::SoundFirst, 4, 5, exitOf("ToysLevel", level),
          "EndScene"};
}

inline constexpr CompletionPlan kWinRoom = toyRoomLevel(1);
inline constexpr CompletionPlan kWinRoom1 = toyRoomLevel(2);
inline constexpr CompletionPlan kWinRoom2 = toyRoomLevel(3);

class WinRoom final : public CompletionController<WinRoom, kWinRoom> {};
class WinRoom1 final : public CompletionController<WinRoom1, kWinRoom1> {};
class WinRoom2 final : public CompletionController<WinRoom2, kWinRoom2> {};

}  // namespace game
