#include "platform/sdl/graphics.h"

#include <utility>

namespace desktop {

GraphicsReset graphicsReset(const SDL_Event& event) noexcept {
  switch (event.type) {
    case SDL_RENDER_DEVICE_RESET:
      return GraphicsReset::Remake;
    case SDL_RENDER_TARGETS_RESET:
      // The game draws into no render target of its own and its atlas pages are static
      // textures, which survive: the next frame is drawn whole, as every frame is.
      return GraphicsReset::Redraw;
    default:
      return GraphicsReset::None;
  }
}

std::variant<std::unique_ptr<Graphics>, std::string> Graphics::open(Window& window, const AtlasIndex& index,
                                                                    std::string assetsDir, Window::Remake remake,
                                                                    engine::Diagnostics& diag, PageSourceMaker pages,
                                                                    std::unique_ptr<PageSource> firstPages) {
  if (!firstPages) firstPages = pages(assetsDir, index);
  auto made = Renderer::create(window.renderer(), index, std::move(firstPages), diag);
  if (auto* why = std::get_if<std::string>(&made)) return *why;
  auto graphics = std::unique_ptr<Graphics>(new Graphics(window, std::move(assetsDir), remake, diag, pages));
  graphics->renderer_ = std::move(std::get<std::unique_ptr<Renderer>>(made));
  return graphics;
}

std::string Graphics::remake() {
  // The atlas texture belongs to the old SDL renderer: it goes first.
  renderer_.reset();
  if (std::string why = window_.recreateRenderer(remake_); !why.empty()) return why;
  auto index = loadAtlasIndex(assetsDir_);
  if (auto* e = std::get_if<AtlasError>(&index)) return e->message;
  const AtlasIndex& read = std::get<AtlasIndex>(index);
  auto made = Renderer::create(window_.renderer(), read, pages_(assetsDir_, read), diag_);
  if (auto* why = std::get_if<std::string>(&made)) return *why;
  renderer_ = std::move(std::get<std::unique_ptr<Renderer>>(made));
  return {};
}

}  // namespace desktop
