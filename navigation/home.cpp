#include "navigation/home.h"

#include "navigation/scenes.h"
#include "navigation/transitions.h"

namespace game {

namespace {
// Next: the overlay first, so a missing overlay leaves the child where they are.
constexpr Transition kNext{1.0, scenes::kMainMenu, LeaveOrder::SpawnFirst, "EndScene"};
}  // namespace

void Home::onPointerDown() { leaveScene(*this, EndScene, kNext); }

}  // namespace game
