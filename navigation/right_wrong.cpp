#include "navigation/right_wrong.h"

#include "engine/game_object.h"
#include "navigation/scenes.h"
#include "navigation/transitions.h"

namespace game {

namespace {
// The way on to the information screen: the routine first, then the overlay.
constexpr Transition kLevelMenu{0.7, scenes::kInfo, LeaveOrder::RoutineFirst, "EndScene"};
}  // namespace

void RightWrong::onClick() {
  if (object().name() != "right") return;
  leaveScene(*this, EndScene, kLevelMenu);
}

}  // namespace game
