// Draws the engine's draw list with SDL's renderer: the scene background over the whole
// drawable, then every item back to front, as triangles (SDL_RenderGeometry) so that
// rounded shapes and rotated sprites come out right. Consecutive items that use the
// same texture go to SDL in one call.
#pragma once

#include <SDL.h>

#include <memory>
#include <set>
#include <string>
#include <variant>

#include "engine/camera.h"
#include "engine/draw_list.h"
#include "engine/services.h"
#include "platform/sdl/atlas.h"
#include "platform/sdl/break_card.h"
#include "platform/sdl/mesh.h"

namespace desktop {

class Renderer {
 public:
  // Uploads the atlas to `renderer` (which it does not own); the text says why it failed.
  static std::variant<std::unique_ptr<Renderer>, std::string> create(SDL_Renderer* renderer, const Atlas& atlas,
                                                                     engine::Diagnostics& diag);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The drawable's size in pixels.
  [[nodiscard]] engine::Camera camera() const;
  // The world's picture: background over everything, then the items.
  void drawWorld(const engine::DrawList& list);
  // The break card over the whole drawable.
  void drawCard(const CardPicture& card);
  // What has been drawn so far this frame, as RGBA.
  [[nodiscard]] std::variant<Image, std::string> readPixels() const;
  [[nodiscard]] const AtlasIndex& index() const noexcept { return index_; }

 private:
  Renderer(SDL_Renderer* renderer, SDL_Texture* texture, AtlasIndex index, engine::Diagnostics& diag);
  void drawItems(const std::vector<engine::DrawItem>& items, const Mapping& map);
  void flush(SDL_Texture* texture);

  SDL_Renderer* renderer_;
  SDL_Texture* atlas_;
  AtlasIndex index_;
  engine::Diagnostics& diag_;
  Mesh mesh_;
  std::vector<SDL_Vertex> vertices_;
  std::set<std::string, std::less<>> missing_;  // sprites already reported
  bool warnedGeometry_ = false;
};

}  // namespace desktop
