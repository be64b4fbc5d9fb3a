#include "platform/sdl/renderer.h"

#include <memory>

namespace desktop {

std::variant<std::unique_ptr<Renderer>, std::string> Renderer::create(SDL_Renderer* renderer, const Atlas& atlas,
                                                                      engine::Diagnostics& diag) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) == 0 && info.max_texture_width > 0 &&
      (atlas.image.width > info.max_texture_width || atlas.image.height > info.max_texture_height))
    return "the atlas (" + std::to_string(atlas.image.width) + "x" + std::to_string(atlas.image.height) +
           ") is larger than the renderer's largest texture (" + std::to_string(info.max_texture_width) + "x" +
           std::to_string(info.max_texture_height) + ")";
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                           atlas.image.width, atlas.image.height);
  if (!texture) return std::string("cannot create the atlas texture: ") + SDL_GetError();
  if (SDL_UpdateTexture(texture, nullptr, atlas.image.rgba.data(), atlas.image.width * 4) != 0) {
    std::string why = SDL_GetError();
    SDL_DestroyTexture(texture);
    return "cannot upload the atlas: " + why;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  return std::unique_ptr<Renderer>(new Renderer(renderer, texture, atlas.index, diag));
}

Renderer::Renderer(SDL_Renderer* renderer, SDL_Texture* texture, AtlasIndex index, engine::Diagnostics& diag)
    : renderer_(renderer), atlas_(texture), index_(std::move(index)), diag_(diag) {}

Renderer::~Renderer() { SDL_DestroyTexture(atlas_); }

engine::Camera Renderer::camera() const {
  int w = 1, h = 1;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return engine::Camera(w, h);
}

void Renderer::drawWorld(const engine::DrawList& list) {
  const engine::Color bg = list.background;
  SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
  SDL_RenderClear(renderer_);
  drawItems(list.items, Mapping::of(camera()));
}

void Renderer::drawCard(const CardPicture& card) {
  const engine::Camera cam = camera();
  mesh_.clear();
  appendGradient(mesh_, {0, 0, static_cast<float>(cam.width()), static_cast<float>(cam.height())}, card.skyTop,
                 card.skyBottom);
  for (const CardArc& a : card.rainbow) appendArc(mesh_, a.center, a.inner, a.outer, 0, 180, a.color);
  flush(nullptr);
  drawItems(card.items, Mapping{1, {0, 0}, false});
}

void Renderer::drawItems(const std::vector<engine::DrawItem>& items, const Mapping& map) {
  mesh_.clear();
  SDL_Texture* batch = nullptr;
  for (const engine::DrawItem& d : items) {
    const bool isSprite = d.kind == engine::DrawItem::Kind::Sprite;
    const AtlasSprite* s = nullptr;
    if (isSprite) {
      const std::string name = d.sprite ? *d.sprite : std::string();
      s = index_.find(name);
      if (!s) {
        if (missing_.insert(name).second) diag_.warn("renderer: the atlas has no sprite \"" + name + "\"");
        continue;
      }
    }
    SDL_Texture* texture = isSprite ? atlas_ : nullptr;
    if (texture != batch) {
      flush(batch);
      batch = texture;
    }
    if (isSprite)
      appendSprite(mesh_, d, *s, index_.width, index_.height, map);
    else
      appendShape(mesh_, d, map);
  }
  flush(batch);
}

void Renderer::flush(SDL_Texture* texture) {
  if (mesh_.indices.empty()) {
    mesh_.clear();
    return;
  }
  vertices_.resize(mesh_.vertices.size());
  for (std::size_t i = 0; i < mesh_.vertices.size(); ++i) {
    const Vertex& v = mesh_.vertices[i];
    vertices_[i] = SDL_Vertex{{v.pos.x, v.pos.y}, {v.color.r, v.color.g, v.color.b, v.color.a}, {v.uv.x, v.uv.y}};
  }
  if (SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()), mesh_.indices.data(),
                         static_cast<int>(mesh_.indices.size())) != 0 &&
      !warnedGeometry_) {
    warnedGeometry_ = true;
    diag_.warn(std::string("renderer: cannot draw triangles: ") + SDL_GetError());
  }
  mesh_.clear();
}

std::variant<Image, std::string> Renderer::readPixels() const {
  const engine::Camera cam = camera();
  Image image;
  image.width = cam.width();
  image.height = cam.height();
  image.rgba.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), image.width * 4) != 0)
    return std::string("cannot read the picture back: ") + SDL_GetError();
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;  // the window is opaque
  return image;
}

}  // namespace desktop
