// SDL's keyboard as the game's keys (engine/keys.h): Space, Enter (and the keypad's),
// Tab, the arrows and the digits of the main row and the keypad; other keys are not the
// game's.
#pragma once

#include <SDL.h>

#include <optional>

#include "engine/keys.h"

namespace desktop {

[[nodiscard]] std::optional<engine::Key> translateKey(SDL_Keycode key) noexcept;

}  // namespace desktop
