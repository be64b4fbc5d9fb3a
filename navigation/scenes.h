// The menu scenes, entered by name. The levels are entered by name too, through the
// chains table (navigation/chains.h).
#pragma once

#include "navigation/transitions.h"

namespace game::scenes {

inline constexpr SceneTarget kMainMenu = SceneTarget::named("MainMenu");
inline constexpr SceneTarget kChoose = SceneTarget::named("Choose");
inline constexpr SceneTarget kInfo = SceneTarget::named("Info");

}  // namespace game::scenes
