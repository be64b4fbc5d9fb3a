#include "platform/sdl/renderer.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string_view>

namespace desktop {

std::unique_ptr<PageSource> assetPages(const std::string& folder, const AtlasIndex& index) {
  return std::make_unique<FilePages>(folder, index);
}

namespace {

// Pixels uploaded per call: a page goes up in strips, so the rows in hand stay few.
constexpr std::size_t kStripBytes = std::size_t{256} * 1024;

}  // namespace

std::variant<std::unique_ptr<Renderer>, std::string> Renderer::create(SDL_Renderer* renderer, AtlasIndex index,
                                                                      std::unique_ptr<PageSource> pages,
                                                                      engine::Diagnostics& diag) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) == 0 && info.max_texture_width > 0)
    for (const AtlasPage& p : index.pages)
      if (p.width > info.max_texture_width || p.height > info.max_texture_height)
        return "the atlas page " + p.file + " (" + std::to_string(p.width) + "x" + std::to_string(p.height) +
               ") is larger than the renderer's largest texture (" + std::to_string(info.max_texture_width) + "x" +
               std::to_string(info.max_texture_height) + ")";
  if (index.pages.empty()) return std::string("the atlas has no pages");
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  auto made = std::unique_ptr<Renderer>(new Renderer(renderer, std::move(index), std::move(pages), diag));
  // SDL's software renderer fills plain triangles faster than it blits textured ones,
  // and its blitting overflows on large triangles: it draws shapes as they are.
  const std::string_view name = info.name ? info.name : "";
  made->shapesFromWhiteBlocks_ = name != "software";
  // The software renderer draws into the window's own pixels (or a surface), which stay
  // as they are after presenting; a graphics card's drawing buffer need not.
  made->keepsPicture_ = name == "software";
  std::string why;
  if (made->firstPage(why) == PageSource::State::Failed) return why;
  made->warmUp(name.starts_with("opengl"));
  return made;
}

std::variant<std::unique_ptr<Renderer>, std::string> Renderer::create(SDL_Renderer* renderer, const Atlas& atlas,
                                                                      engine::Diagnostics& diag) {
  std::map<int, Image> pages;
  pages.emplace(atlas.page, atlas.image);
  return create(renderer, atlas.index, std::make_unique<MemoryPages>(std::move(pages)), diag);
}

Renderer::Renderer(SDL_Renderer* renderer, AtlasIndex index, std::unique_ptr<PageSource> pages,
                   engine::Diagnostics& diag)
    : renderer_(renderer),
      index_(std::move(index)),
      pages_(std::move(pages)),
      textures_(index_.pages.size(), nullptr),
      failed_(index_.pages.size(), false),
      diag_(diag) {}

Renderer::~Renderer() {
  for (SDL_Texture* t : textures_)
    if (t) SDL_DestroyTexture(t);
}

int Renderer::pagesUploaded() const noexcept {
  int n = 0;
  for (SDL_Texture* t : textures_) n += t != nullptr;
  return n;
}

SDL_Texture* Renderer::page(int n, std::string* why) {
  const auto at = static_cast<std::size_t>(n);
  if (textures_[at] || failed_[at]) return textures_[at];
  std::string reason;
  switch (pages_->request(n, reason)) {
    case PageSource::State::Waiting:
      return nullptr;
    case PageSource::State::Failed:
      failed_[at] = true;
      if (why)
        *why = reason;
      else
        diag_.warn("renderer: " + reason + " (its pictures are left out)");
      return nullptr;
    case PageSource::State::Ready:
      break;
  }
  const AtlasPage& p = index_.pages[at];
  auto give_up = [&](const std::string& what) -> SDL_Texture* {
    failed_[at] = true;
    pages_->release(n);
    const std::string message = p.file + ": " + what + SDL_GetError();
    if (why)
      *why = message;
    else
      diag_.warn("renderer: " + message + " (its pictures are left out)");
    return nullptr;
  };
  SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, p.width, p.height);
  if (!texture) return give_up("cannot create its texture: ");
  const std::size_t rowBytes = static_cast<std::size_t>(p.width) * 4;
  const int strip = static_cast<int>(std::max<std::size_t>(1, kStripBytes / rowBytes));
  for (int y = pages_->upload(n, texture) ? p.height : 0; y < p.height; y += strip) {
    const int count = std::min(strip, p.height - y);
    const std::uint8_t* rows = pages_->rows(n, y, count, scratch_);
    const SDL_Rect rect{0, y, p.width, count};
    if (!rows || SDL_UpdateTexture(texture, &rect, rows, p.width * 4) != 0) {
      SDL_DestroyTexture(texture);
      return give_up("cannot upload it: ");
    }
  }
  pages_->release(n);
  scratch_ = {};
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  textures_[at] = texture;
  return texture;
}

PageSource::State Renderer::firstPage(std::string& why) {
  if (textures_[0]) return PageSource::State::Ready;
  if (!failed_[0] && page(0, &firstPageWhy_)) return PageSource::State::Ready;
  if (!failed_[0]) return PageSource::State::Waiting;
  why = firstPageWhy_;
  return PageSource::State::Failed;
}

void Renderer::warmUp(bool openGL) {
  // Into the window's own drawing buffer, where the frames go: a driver may build a
  // program anew for each kind of target. Nothing shows: the triangle is transparent,
  // and the first frame clears the whole buffer (in the browser the canvas is still
  // hidden then). Pages with a white block draw everything with the texture program;
  // the plain one is built only where a page has none.
  SDL_Texture* picture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
  if (!picture) return;
  SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
  const SDL_Color clear{0, 0, 0, 0};
  const SDL_Vertex triangle[3] = {{{0, 0}, clear, {0, 0}}, {{1, 0}, clear, {1, 0}}, {{0, 1}, clear, {0, 1}}};
  if (!shapesFromWhiteBlocks_ || !index_.pages[0].white) SDL_RenderGeometry(renderer_, nullptr, triangle, 3, nullptr, 0);
  SDL_RenderGeometry(renderer_, picture, triangle, 3, nullptr, 0);
  SDL_RenderFlush(renderer_);
  SDL_DestroyTexture(picture);
  // An OpenGL driver (WebGL in the browser) may keep the drawing to itself until the end
  // of the frame: send it on now, so that the driver prepares while the game loads.
  if (openGL) {
    using Flush = void (*)();
    if (auto flush = reinterpret_cast<Flush>(SDL_GL_GetProcAddress("glFlush"))) flush();
  }
}

engine::Camera Renderer::camera() const {
  int w = 1, h = 1;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return engine::Camera(w, h);
}

bool Renderer::drawWorld(const engine::DrawList& list) {
  bool whole = wholeNext_ || fullRedraw_;
  wholeNext_ = false;
  if (list.language != language_ && takeLanguage(list.language)) whole = true;
  // A page that arrived shows pictures that were left out before, though no item changed.
  const int pages = requestPages(list);
  whole = whole || pages != pagesDrawn_;
  pagesDrawn_ = pages;
  const engine::Camera cam = camera();
  const RedrawPlan plan = areas_.plan(list, cam.width(), cam.height(), whole);
  if (plan.kind == RedrawPlan::Kind::Nothing) return false;
  const Mapping map = Mapping::of(cam);
  if (plan.kind == RedrawPlan::Kind::Parts && keepsPicture_) {
    drawParts(list, plan.boxes, map);
  } else {
    const engine::Color bg = list.background;
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(renderer_);
    drawItems(list.items, map);
  }
  if (!firstFrameDrawn_) {
    firstFrameDrawn_ = true;
    pages_->firstFrameDrawn(language_);
  }
  return true;
}

bool Renderer::takeLanguage(const std::string& language) {
  if (language != wanted_) {
    wanted_ = language;
    wantedPages_ = index_.textPages(language);
  }
  // The first frame's language is taken at once: its texts are fetched with the other
  // pages once that frame is drawn, and nothing shows them before.
  if (firstFrameDrawn_)
    for (const int p : wantedPages_)
      if (!page(p)) return false;
  language_ = language;
  index_.setLanguage(language_);
  return true;
}

int Renderer::requestPages(const engine::DrawList& list) {
  int last = -1;  // consecutive pictures are mostly on the same page
  for (const engine::DrawItem& d : list.items) {
    if (d.kind != engine::DrawItem::Kind::Sprite || !d.sprite) continue;
    const AtlasSprite* s = index_.find(*d.sprite);
    if (!s || s->page == last) continue;
    last = s->page;
    page(s->page);
  }
  return pagesUploaded();
}

void Renderer::drawParts(const engine::DrawList& list, const std::vector<PixelBox>& boxes, const Mapping& map) {
  const std::vector<PixelBox>& bounds = areas_.boxes();
  const engine::Color bg = list.background;
  for (const PixelBox& box : boxes) {
    const SDL_Rect rect{box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0};
    SDL_RenderSetClipRect(renderer_, &rect);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    SDL_RenderFillRect(renderer_, &rect);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    touching_.clear();
    for (std::size_t i = 0; i < list.items.size(); ++i)
      if (bounds[i].overlaps(box)) touching_.push_back(list.items[i]);
    drawItems(touching_, map);
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
}

void Renderer::drawCard(const CardPicture& card) {
  wholeNext_ = true;  // the card is over the world's picture
  const engine::Camera cam = camera();
  mesh_.clear();
  appendGradient(mesh_, {0, 0, static_cast<float>(cam.width()), static_cast<float>(cam.height())}, card.skyTop,
                 card.skyBottom);
  for (const CardArc& a : card.arcs) appendArc(mesh_, a.center, a.inner, a.outer, a.fromDegrees, a.toDegrees, a.color);
  flush(nullptr);
  drawItems(card.items, Mapping{1, {0, 0}, false});
}

void Renderer::drawItems(const std::vector<engine::DrawItem>& items, const Mapping& map) {
  mesh_.clear();
  SDL_Texture* batch = nullptr;
  int batchPage = -1;
  auto use = [&](SDL_Texture* texture, int pageNumber) {
    if (texture == batch) return;
    flush(batch);
    batch = texture;
    batchPage = pageNumber;
  };
  for (const engine::DrawItem& d : items) {
    if (d.kind == engine::DrawItem::Kind::Sprite) {
      const AtlasSprite* s = d.sprite ? index_.find(*d.sprite) : nullptr;
      if (!s) {
        const std::string name = d.sprite ? *d.sprite : std::string();
        if (missing_.insert(name).second) diag_.warn("renderer: the atlas has no sprite \"" + name + "\"");
        continue;
      }
      SDL_Texture* texture = page(s->page);
      if (!texture) continue;  // not here yet, or it cannot be read (reported once)
      use(texture, s->page);
      const AtlasPage& p = index_.pages[static_cast<std::size_t>(s->page)];
      appendSprite(mesh_, d, *s, p.width, p.height, map);
      continue;
    }
    // A flat shape is drawn from the white block of the page in use (of the first page
    // before any picture), which leaves its colours as they are, so that it joins the
    // pictures' draw; as plain triangles where there is no such block.
    const int onPage = batch ? batchPage : 0;
    const AtlasPage& p = index_.pages[static_cast<std::size_t>(onPage)];
    SDL_Texture* texture = shapesFromWhiteBlocks_ && p.white ? textures_[static_cast<std::size_t>(onPage)] : nullptr;
    use(texture, texture ? onPage : -1);
    const std::size_t first = mesh_.vertices.size();
    appendShape(mesh_, d, map);
    if (texture) {
      const AtlasSprite& w = *p.white;
      const engine::Vec2 centre{(static_cast<float>(w.x) + static_cast<float>(w.w) / 2) / static_cast<float>(p.width),
                                (static_cast<float>(w.y) + static_cast<float>(w.h) / 2) / static_cast<float>(p.height)};
      for (std::size_t i = first; i < mesh_.vertices.size(); ++i) mesh_.vertices[i].uv = centre;
    }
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
