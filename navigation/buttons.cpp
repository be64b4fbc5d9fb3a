#include "navigation/buttons.h"

#include "engine/game_object.h"
#include "engine/world.h"
#include "navigation/scenes.h"
#include "navigation/transitions.h"

namespace game {

namespace {
// The way back to the main menu: the routine first, so a missing overlay still returns
// to the menu.
constexpr Transition kGameFruit{1.0, scenes::kMainMenu, LeaveOrder::RoutineFirst, "EndScene"};
}  // namespace

void Buttons::onPointerDown() {
  auto* s = require(sourse, "sourse");
  if (!s) return;
  s->play();
}

void Buttons::onClick() {
  if (object().name() != "MainMenu") return;
  leaveScene(*this, EndScene, kGameFruit);
}

void Buttons::onUpdate() {
  if (world().loadedSceneCount() > 1) world().log("ok");
}

}  // namespace game
