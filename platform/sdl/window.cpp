/*
 * Makes an SDL window and a renderer for it, and can replace either the renderer or both later.
 * Opening creates the window first, then the renderer; remaking destroys the renderer before the
 * window and ends in the same renderer step, so the software fallback and the vsync flag are
 * settled in one place. Failures come back as text, and an empty string means success.
 */
#include "platform/sdl/window.h"

#include <string_view>

#include "platform/sdl/drawing_choice.h"

namespace desktop {

namespace {

constexpr int kMinimumWidth = 320, kMinimumHeight = 200;

// The minimum size is set here so that a window made again gets it too.
SDL_Window* openWindow(const std::string& title, int width, int height, Uint32 flags) {
  SDL_Window* window =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (window) SDL_SetWindowMinimumSize(window, kMinimumWidth, kMinimumHeight);
  return window;
}

}  // namespace

std::variant<std::unique_ptr<Window>, std::string> Window::open(const std::string& title, int width, int height,
                                                                bool fullscreen, StartClock* clock, WindowStyle style) {
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | style.flags;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (style.beforeMaking) style.beforeMaking();
  SDL_Window* window = openWindow(title, width, height, flags);
  if (!window) return std::string("cannot open a window: ") + SDL_GetError();
  if (clock) clock->mark("window");
  auto made = std::unique_ptr<Window>(new Window(title, flags, window, style));
  // On failure the local owner goes out of scope, and its destructor destroys the window already
  // opened.
  if (std::string why = made->makeRenderer(); !why.empty()) return why;
  if (clock) clock->mark("renderer");
  return made;
}

std::string Window::makeRenderer() {
  if (style_.beforeMaking) style_.beforeMaking();
  vsync_ = true;
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) {
    vsync_ = false;
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer_) return std::string("cannot draw in the window: ") + SDL_GetError();
  SDL_RendererInfo info{};
  // SDL's software renderer says it waits for the display but cannot: the loop keeps to
  // its own frame rate there, or cheap frames would come faster than the screen shows them.
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    const std::string_view name = info.name ? info.name : "";
    // True only if the accelerated attempt succeeded and the renderer reports vsync; when the info
    // query fails, the attempt's own outcome stands.
    vsync_ = vsync_ && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && name != "software";
  }
  return {};
}

std::string Window::recreateRenderer(Remake what) {
  if (renderer_) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  if (what == Remake::RendererAndWindow) {
    // The same window again, at the size and in the state the player left it.
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    // The flags from opening may be out of date: a window opened full screen and since switched
    // back loses both bits here and gains none. Size and state must be read before the window is
    // destroyed.
    const Uint32 keep = flags_ & ~static_cast<Uint32>(SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP);
    const Uint32 flags = keep | (fullscreen() ? static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP) : 0u);
    SDL_DestroyWindow(window_);
    if (style_.beforeMaking) style_.beforeMaking();
    window_ = openWindow(title_, w > 0 ? w : kMinimumWidth, h > 0 ? h : kMinimumHeight, flags);
    if (!window_) return std::string("cannot open the window again: ") + SDL_GetError();
    if (icon_) SDL_SetWindowIcon(window_, icon_);
  }
  return makeRenderer();
}

Window::~Window() {
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (icon_) SDL_FreeSurface(icon_);
}

WindowGeometry Window::geometry() const {
  WindowGeometry g;
  SDL_GetWindowSize(window_, &g.windowWidth, &g.windowHeight);
  // Without a renderer, as after a failed remake, the pixel size comes from the window itself.
  if (renderer_)
    SDL_GetRendererOutputSize(renderer_, &g.drawableWidth, &g.drawableHeight);
  else
    SDL_GetWindowSizeInPixels(window_, &g.drawableWidth, &g.drawableHeight);
  return g;
}

bool Window::fullscreen() const noexcept {
  return window_ && (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void Window::setFullscreen(bool on) { SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0); }

void Window::setIcon(const Atlas& atlas, const AtlasSprite& s) {
  // The surface only borrows the sheet's pixels; a copy of it is kept for a window that
  // is made again (the sheet's pixels are freed once they are on the graphics card).
  auto* pixels =
      const_cast<std::uint8_t*>(atlas.image.rgba.data()) +
      (static_cast<std::size_t>(s.y) * static_cast<std::size_t>(atlas.image.width) + static_cast<std::size_t>(s.x)) * 4;
  // The pitch is the sheet's row, not the sprite's: in a sheet 256 wide, a sprite at (10, 2)
  // starts at (2 × 256 + 10) × 4 = 2088 bytes, and its rows lie 1024 bytes apart.
  SDL_Surface* borrowed =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels, s.w, s.h, 32, atlas.image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!borrowed) return;
  SDL_Surface* copy = SDL_DuplicateSurface(borrowed);
  SDL_FreeSurface(borrowed);
  if (!copy) return;
  // The old icon goes only once the new copy exists, so a failure above keeps it.
  if (icon_) SDL_FreeSurface(icon_);
  icon_ = copy;
  SDL_SetWindowIcon(window_, icon_);
}

}  // namespace desktop
