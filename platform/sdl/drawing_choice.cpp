/*
 * Looks for a render node and, where none is found, sets SDL hints that steer drawing to software.
 */
#include "platform/sdl/drawing_choice.h"

#include <SDL.h>

#include <system_error>

namespace desktop {

bool hasGraphicsCard([[maybe_unused]] const std::filesystem::path& dri) {
#ifdef __linux__
  std::error_code error;
  // A missing or unreadable folder sets `error` instead of throwing and counts as no card.
  // "renderD128" matches, "card0" does not.
  for (std::filesystem::directory_iterator it(dri, error), end; !error && it != end; it.increment(error))
    if (it->path().filename().string().rfind("renderD", 0) == 0) return true;
  return false;
#else
  return true;
#endif
}

void preferSoftwareDrawingWithoutGraphicsCard() {
  // Looked up on the first call only.
  static const bool card = hasGraphicsCard();
  if (card) return;
  // Normal priority: a renderer named in the environment still wins.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

}  // namespace desktop
