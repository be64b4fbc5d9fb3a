// The game's picture in its window: the window's SDL renderer with the sprite atlas on
// it. A reset graphics device takes every texture with it (a lost WebGL context that
// the browser gave back, a lost Direct3D device; in the browser the renderer's shaders
// and buffers go too), so then the SDL renderer is made again, the atlas's index read
// again from the assets folder, its first page uploaded (the others as they are drawn),
// and drawing goes on.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <variant>

#include "engine/services.h"
#include "platform/sdl/atlas.h"
#include "platform/sdl/renderer.h"
#include "platform/sdl/window.h"

namespace desktop {

// What an SDL event asks of the picture.
enum class GraphicsReset {
  None,     // nothing
  Redraw,   // render targets lost their contents: the next frame, drawn whole, makes them again
  Remake,   // the device was reset: Graphics::remake()
};
[[nodiscard]] GraphicsReset graphicsReset(const SDL_Event& event) noexcept;

class Graphics {
 public:
  // Draws with the window's renderer, the atlas pages of `index` coming from
  // `assetsDir` through `pages`; the first page is uploaded now. After a device reset
  // the index is read again; `remake` says how much of the window is made again then.
  // The text says why it failed. `firstPages`, when given, serves the pages until a reset
  // (one with a page already being read, PageReadAhead); `pages` makes the sources after.
  static std::variant<std::unique_ptr<Graphics>, std::string> open(Window& window, const AtlasIndex& index,
                                                                   std::string assetsDir, Window::Remake remake,
                                                                   engine::Diagnostics& diag,
                                                                   PageSourceMaker pages = assetPages,
                                                                   std::unique_ptr<PageSource> firstPages = nullptr);
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  // The renderer of the moment (remake() replaces it); only while ready().
  [[nodiscard]] Renderer& renderer() noexcept { return *renderer_; }
  [[nodiscard]] bool ready() const noexcept { return renderer_ != nullptr; }

  // Makes the SDL renderer and the atlas texture again. The text says why it failed:
  // then nothing can be drawn until a later call succeeds.
  [[nodiscard]] std::string remake();

 private:
  Graphics(Window& window, std::string assetsDir, Window::Remake remake, engine::Diagnostics& diag,
           PageSourceMaker pages)
      : window_(window), assetsDir_(std::move(assetsDir)), remake_(remake), diag_(diag), pages_(pages) {}

  Window& window_;
  std::string assetsDir_;
  Window::Remake remake_;
  engine::Diagnostics& diag_;
  PageSourceMaker pages_;
  std::unique_ptr<Renderer> renderer_;
};

}  // namespace desktop
