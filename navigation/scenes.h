// The scenes the menus enter. The four menu scenes are entered by name; the levels by
// build index, except the pizza chain, whose first level is the scene named "Pizza".
#pragma once

#include "navigation/transitions.h"

namespace game::scenes {

inline constexpr SceneTarget kMainMenu = SceneTarget::named("MainMenu");
inline constexpr SceneTarget kChoose = SceneTarget::named("Choose");
inline constexpr SceneTarget kInfo = SceneTarget::named("Info");

// The first level of each chain.
inline constexpr SceneTarget kFruit = SceneTarget::at(3);
inline constexpr SceneTarget kPizza = SceneTarget::named("Pizza");
inline constexpr SceneTarget kToys = SceneTarget::at(9);
inline constexpr SceneTarget kFeeding = SceneTarget::at(12);
inline constexpr SceneTarget kHomes = SceneTarget::at(15);
inline constexpr SceneTarget kWinter = SceneTarget::at(20);

}  // namespace game::scenes
