#include "platform/sdl/window.h"

namespace desktop {

std::variant<std::unique_ptr<Window>, std::string> Window::open(const std::string& title, int width, int height,
                                                                bool fullscreen) {
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!window) return std::string("cannot open a window: ") + SDL_GetError();
  SDL_SetWindowMinimumSize(window, 320, 200);
  bool vsync = true;
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) {
    vsync = false;
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer) {
    std::string why = SDL_GetError();
    SDL_DestroyWindow(window);
    return "cannot draw in the window: " + why;
  }
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) == 0) vsync = vsync && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  return std::unique_ptr<Window>(new Window(window, renderer, vsync));
}

Window::~Window() {
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
}

WindowGeometry Window::geometry() const {
  WindowGeometry g;
  SDL_GetWindowSize(window_, &g.windowWidth, &g.windowHeight);
  SDL_GetRendererOutputSize(renderer_, &g.drawableWidth, &g.drawableHeight);
  return g;
}

bool Window::fullscreen() const noexcept {
  return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void Window::setFullscreen(bool on) { SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0); }

void Window::setIcon(const Atlas& atlas, const AtlasSprite& s) {
  // The surface only borrows the sheet's pixels; SDL copies them for the icon.
  auto* pixels =
      const_cast<std::uint8_t*>(atlas.image.rgba.data()) +
      (static_cast<std::size_t>(s.y) * static_cast<std::size_t>(atlas.image.width) + static_cast<std::size_t>(s.x)) * 4;
  SDL_Surface* icon =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels, s.w, s.h, 32, atlas.image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!icon) return;
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
}

}  // namespace desktop
