// SDL's mouse and touch events as pointer input. Touch must not arrive twice: mouse
// events SDL makes from touches (which == SDL_TOUCH_MOUSEID) are dropped, and so are
// other buttons than the left one and moves with no button held.
#pragma once

#include <SDL.h>

#include <optional>

#include "platform/sdl/pointer_router.h"

namespace desktop {

// The window in window units and its drawable in pixels (more of them on high DPI).
struct WindowGeometry {
  int windowWidth = 1, windowHeight = 1;
  int drawableWidth = 1, drawableHeight = 1;
};

// The pointer input an SDL event carries, or nullopt when it carries none for the game.
[[nodiscard]] std::optional<PointerInput> translatePointer(const SDL_Event& event, const WindowGeometry& geometry,
                                                           FingerIds& fingers, bool& mouseHeld);

}  // namespace desktop
