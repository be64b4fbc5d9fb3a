/*
 * Turns SDL mouse and finger events into one kind of pointer input, with positions in drawable
 * pixels. The mouse is pointer 0, while fingers get their numbers from `fingers`. That table and
 * `mouseHeld` carry state from one event to the next, so the caller must pass the same ones each
 * time and feed events in order.
 */
#include "platform/sdl/input.h"

namespace desktop {

std::optional<PointerInput> translatePointer(const SDL_Event& e, const WindowGeometry& g, FingerIds& fingers,
                                             bool& mouseHeld) {
  using K = PointerInput::Kind;
  auto fromWindow = [&](int x, int y) {
    return engine::windowToDrawable({static_cast<float>(x), static_cast<float>(y)}, g.windowWidth, g.windowHeight,
                                    g.drawableWidth, g.drawableHeight);
  };
  auto fromTouch = [&](float x, float y) {  // touch positions are fractions of the window
    // On a drawable 800 pixels wide, x = 0.5 becomes 400.
    return engine::Vec2{x * static_cast<float>(g.drawableWidth), y * static_cast<float>(g.drawableHeight)};
  };
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      // SDL also reports touches as mouse events marked SDL_TOUCH_MOUSEID; taking those too would
      // count a touch twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return std::nullopt;
      mouseHeld = true;
      return PointerInput{K::Down, 0, fromWindow(e.button.x, e.button.y)};
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return std::nullopt;
      mouseHeld = false;
      return PointerInput{K::Up, 0, fromWindow(e.button.x, e.button.y)};
    case SDL_MOUSEMOTION:
      // Movement counts only between a left press and its release, so hovering gives no input.
      if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseHeld) return std::nullopt;
      return PointerInput{K::Move, 0, fromWindow(e.motion.x, e.motion.y)};
    case SDL_FINGERDOWN:
      return PointerInput{K::Down, fingers.id(static_cast<long long>(e.tfinger.fingerId)),
                          fromTouch(e.tfinger.x, e.tfinger.y)};
    case SDL_FINGERMOTION:
      return PointerInput{K::Move, fingers.id(static_cast<long long>(e.tfinger.fingerId)),
                          fromTouch(e.tfinger.x, e.tfinger.y)};
    case SDL_FINGERUP: {
      // The id is read before the release, so the Up event still carries the number the finger was
      // known by.
      const int id = fingers.id(static_cast<long long>(e.tfinger.fingerId));
      fingers.release(static_cast<long long>(e.tfinger.fingerId));
      return PointerInput{K::Up, id, fromTouch(e.tfinger.x, e.tfinger.y)};
    }
    default:
      return std::nullopt;
  }
}

}  // namespace desktop
