// The game's window and its SDL renderer: resizable, high-DPI aware, full screen on
// request (F11 switches). Vsync when the renderer offers it.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <variant>

#include "platform/sdl/atlas.h"
#include "platform/sdl/drawing_choice.h"
#include "platform/sdl/input.h"
#include "platform/sdl/start_clock.h"

namespace desktop {

// What a port asks of the window and of each SDL renderer made for it.
struct WindowStyle {
  Uint32 flags = 0;  // added to the window's own (SDL_WINDOW_OPENGL where SDL draws with WebGL)
  // Hints and GL attributes, set before each window and each renderer is made: SDL
  // chooses a GL window's configuration (whether it has a depth buffer) with the window.
  void (*beforeMaking)() = preferSoftwareDrawingWithoutGraphicsCard;
};

class Window {
 public:
  // How much recreateRenderer() makes again.
  enum class Remake {
    Renderer,           // the SDL renderer alone
    RendererAndWindow,  // the SDL window as well, under the same title, size and flags
  };

  // Opens a window of width × height window units; the text says why it failed. A start
  // clock, when given, notes when the window and when its SDL renderer are made.
  static std::variant<std::unique_ptr<Window>, std::string> open(const std::string& title, int width, int height,
                                                                 bool fullscreen, StartClock* clock = nullptr,
                                                                 WindowStyle style = {});
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The renderer of the moment: recreateRenderer() replaces it, so do not keep it.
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
  void present() {
    if (renderer_) SDL_RenderPresent(renderer_);
  }

  // Destroys the SDL renderer and makes a new one, after a reset graphics device left
  // the old one nothing to draw with. Everything made with the old renderer (textures)
  // must be gone before. The text says why it failed; the window then has no renderer
  // and nothing may be drawn until a later call succeeds.
  [[nodiscard]] std::string recreateRenderer(Remake what);
  [[nodiscard]] bool hasRenderer() const noexcept { return renderer_ != nullptr; }

 private:
  Window(std::string title, Uint32 flags, SDL_Window* window, WindowStyle style)
      : title_(std::move(title)), flags_(flags), window_(window), style_(style) {}
  [[nodiscard]] std::string makeRenderer();

  std::string title_;
  Uint32 flags_;
  SDL_Window* window_;
  WindowStyle style_;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* icon_ = nullptr;  // SDL has no getter for a window's icon
  bool vsync_ = false;
};

}  // namespace desktop
