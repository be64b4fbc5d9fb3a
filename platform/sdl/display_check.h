// Whether the desktop program has a display to show its window on. Without one SDL
// falls back to a video driver that draws nowhere (offscreen, dummy), and the game would
// run on unseen; that is right only when such a driver was asked for by name
// (SDL_VIDEODRIVER=dummy for the tests, offscreen for screenshots without a display).
#pragma once

#include <optional>
#include <string>

namespace desktop {

// Why there is no window to be seen, given the driver SDL chose (null: none) and the
// drivers asked for (SDL_VIDEODRIVER: one name or a comma-separated list, null when
// unset); nullopt when the window can be seen or a driver that draws nowhere was asked for.
[[nodiscard]] std::optional<std::string> missingDisplay(const char* chosen, const char* asked);

}  // namespace desktop
