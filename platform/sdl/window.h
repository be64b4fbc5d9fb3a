// The game's window and its SDL renderer: resizable, high-DPI aware, full screen on
// request (F11 switches). Vsync when the renderer offers it.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <variant>

#include "platform/sdl/atlas.h"
#include "platform/sdl/input.h"

namespace desktop {

class Window {
 public:
  // Opens a window of width × height window units; the text says why it failed.
  static std::variant<std::unique_ptr<Window>, std::string> open(const std::string& title, int width, int height,
                                                                 bool fullscreen);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  [[nodiscard]] SDL_Renderer* renderer() const noexcept { return renderer_; }
  [[nodiscard]] Uint32 id() const noexcept { return SDL_GetWindowID(window_); }
  // Window units and drawable pixels, as they are now.
  [[nodiscard]] WindowGeometry geometry() const;
  // True when presenting waits for the display, so the loop need not pace itself.
  [[nodiscard]] bool vsync() const noexcept { return vsync_; }
  [[nodiscard]] bool fullscreen() const noexcept;
  void setFullscreen(bool on);
  // Gives the window one of the atlas's pictures as its icon.
  void setIcon(const Atlas& atlas, const AtlasSprite& sprite);
  void present() { SDL_RenderPresent(renderer_); }

 private:
  Window(SDL_Window* window, SDL_Renderer* renderer, bool vsync)
      : window_(window), renderer_(renderer), vsync_(vsync) {}
  SDL_Window* window_;
  SDL_Renderer* renderer_;
  bool vsync_;
};

}  // namespace desktop
