/*
 * Single keys are matched by a switch, runs of digits by their offset from the first; what neither
 * catches gives nullopt.
 */
#include "platform/sdl/keyboard.h"

namespace desktop {

std::optional<engine::Key> translateKey(SDL_Keycode key) noexcept {
  using K = engine::Key;
  switch (key) {
    case SDLK_SPACE: return K::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return K::Enter;
    case SDLK_TAB: return K::Tab;
    case SDLK_LEFT: return K::Left;
    case SDLK_RIGHT: return K::Right;
    case SDLK_UP: return K::Up;
    case SDLK_DOWN: return K::Down;
    default: break;
  }
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<K>(static_cast<int>(K::Digit0) + (key - SDLK_0));
  // SDL orders the keypad 1 to 9, then 0, so zero is tested apart.
  if (key == SDLK_KP_0) return K::Digit0;
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return static_cast<K>(static_cast<int>(K::Digit1) + (key - SDLK_KP_1));
  return std::nullopt;
}

}  // namespace desktop
