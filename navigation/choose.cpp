#include "navigation/choose.h"

#include <string_view>

#include "engine/game_object.h"
#include "navigation/scenes.h"
#include "navigation/transitions.h"

namespace game {

namespace {

// The launchers, tested in this order. Each spawns the overlay first, so a missing
// overlay launches nothing.
struct Launcher {
  std::string_view button;
  Transition transition;
};

constexpr Launcher launcher(std::string_view button, SceneTarget firstLevel) {
  return {button, Transition{1.0, firstLevel, LeaveOrder::SpawnFirst, "obj"}};
}

constexpr Launcher kLaunchers[] = {
    launcher("FruitLevel", scenes::kFruit),        // gameFruit
    launcher("PizzaLevel", scenes::kPizza),        // gamePizza
    launcher("ToysLevel", scenes::kToys),          // gameToys
    launcher("AnimalEat", scenes::kFeeding),       // _animalEat
    launcher("AnimalHouseLevel", scenes::kHomes),  // _animalHouse
    launcher("Winter", scenes::kWinter),           // _winter
};

}  // namespace

void Choose::onPointerDown() {
  auto* s = require(sourse, "sourse");
  if (!s) return;
  s->play();
}

void Choose::onClick() {
  for (const Launcher& l : kLaunchers) {
    if (object().name() != l.button) continue;
    leaveScene(*this, obj, l.transition);
    return;
  }
}

}  // namespace game
