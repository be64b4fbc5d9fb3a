// Draws the engine's draw list with SDL's renderer: the scene background over the whole
// drawable, then every item back to front, as triangles (SDL_RenderGeometry) so that
// rounded shapes and rotated sprites come out right. Consecutive items that use the
// same texture go to SDL in one call. Each atlas page is a texture of its own, made the
// first time one of its pictures is drawn (the first page as soon as it is there); a
// page that has not arrived yet leaves its pictures out until it has, and one that
// cannot be read is reported once and its pictures left out. Texts change language only
// once the new language's pages are there: until then they are drawn in the one in use.
//
// A frame draws only what changed since the last one (redraw_areas.h) where the drawable
// keeps its pixels from frame to frame, as SDL's software renderer's does: the changed
// areas are cleared to the background and the items that touch them drawn again, clipped
// to them. Elsewhere (a graphics card's renderer, WebGL), where the drawing buffer need
// not keep its pixels, a frame that changed is drawn whole; a frame the same as the last
// one is not drawn at all.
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
#include "platform/sdl/redraw_areas.h"

namespace desktop {

// Where a port's atlas pages come from: the desktop's are the PNG files in `folder`
// (assetPages); the browser's are pictures decoded by the page (platform/web/browser_pages.h).
using PageSourceMaker = std::unique_ptr<PageSource> (*)(const std::string& folder, const AtlasIndex& index);
[[nodiscard]] std::unique_ptr<PageSource> assetPages(const std::string& folder, const AtlasIndex& index);

class Renderer {
 public:
  // Draws with `renderer` (which it does not own), the pages coming from `pages`; the
  // first page is uploaded now if it is there (see firstPage). The text says why it failed.
  static std::variant<std::unique_ptr<Renderer>, std::string> create(SDL_Renderer* renderer, AtlasIndex index,
                                                                     std::unique_ptr<PageSource> pages,
                                                                     engine::Diagnostics& diag);
  // The same with the one page in `atlas` (other pages fail to load).
  static std::variant<std::unique_ptr<Renderer>, std::string> create(SDL_Renderer* renderer, const Atlas& atlas,
                                                                     engine::Diagnostics& diag);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The drawable's size in pixels.
  [[nodiscard]] engine::Camera camera() const;
  // The world's picture: background over everything, then the items. False when the
  // picture is the one already drawn, which is then left as it is (nothing to present).
  bool drawWorld(const engine::DrawList& list);
  // The break card over the whole drawable (the next world's picture is drawn whole).
  void drawCard(const CardPicture& card);
  // The next world's picture is drawn whole: what the drawable shows was lost or changed
  // outside the renderer (a window exposed, resized or moved, render targets reset, a
  // screenshot of a drawable that a graphics card does not keep).
  void redrawAll() noexcept { wholeNext_ = true; }
  // Every picture drawn whole, changed or not, as every frame was before the renderer
  // drew only what changed: the launch option that measures and checks the difference.
  void setFullRedraw(bool on) noexcept { fullRedraw_ = on; }
  // Whether a picture is drawn in parts where only parts changed (see above).
  [[nodiscard]] bool drawsInParts() const noexcept { return keepsPicture_ && !fullRedraw_; }
  // What has been drawn so far this frame, as RGBA.
  [[nodiscard]] std::variant<Image, std::string> readPixels() const;
  [[nodiscard]] const AtlasIndex& index() const noexcept { return index_; }
  // How many pages are on the graphics card.
  [[nodiscard]] int pagesUploaded() const noexcept;
  // Whether flat shapes are drawn from their page's white block, in the same draws as the
  // pictures (they look the same either way). On by default, except with SDL's software
  // renderer, which cannot blit large textured triangles.
  void setShapesFromWhiteBlocks(bool on) noexcept { shapesFromWhiteBlocks_ = on; }
  // The first page, which the first frame needs: Ready once it is on the graphics card,
  // Waiting while it is on its way (in the browser it arrives after the program has
  // started), Failed with the file and the reason in `why`.
  [[nodiscard]] PageSource::State firstPage(std::string& why);

 private:
  Renderer(SDL_Renderer* renderer, AtlasIndex index, std::unique_ptr<PageSource> pages, engine::Diagnostics& diag);
  void drawItems(const std::vector<engine::DrawItem>& items, const Mapping& map);
  // Clears each box to the background and draws the items that touch it, clipped to it.
  void drawParts(const engine::DrawList& list, const std::vector<PixelBox>& boxes, const Mapping& map);
  // Asks for the pages of every picture in the list; the number of pages on the card then.
  int requestPages(const engine::DrawList& list);
  // Draws the texts in `language` from now on once its pages are on the graphics card;
  // false while they are on their way, or for good when they cannot be had: the texts
  // stay in the language in use meanwhile, rather than leaving the screen without them.
  bool takeLanguage(const std::string& language);
  void flush(SDL_Texture* texture);
  // The page's texture, made from its pixels when they are there; nullptr until then,
  // or for good when they cannot be had (`why` says why, once).
  SDL_Texture* page(int n, std::string* why = nullptr);
  // Has SDL compile and link the programs the frames use (an RGBA texture; plain
  // colours where the first page has no white block) by drawing transparent triangles,
  // so that the first frame does not wait for the graphics driver to build them; in the
  // browser this happens while the first page is still being decoded. `openGL`: SDL draws
  // with an OpenGL (or WebGL) renderer, whose commands are sent on at once.
  void warmUp(bool openGL);

  SDL_Renderer* renderer_;
  AtlasIndex index_;
  std::string language_ = "en";  // whose texts index_ gives
  std::string wanted_;            // the language last asked for, and the pages of its texts
  std::vector<int> wantedPages_;
  std::unique_ptr<PageSource> pages_;
  std::vector<SDL_Texture*> textures_;
  std::vector<bool> failed_;
  std::string firstPageWhy_;  // why the first page cannot be had
  bool shapesFromWhiteBlocks_ = true;
  std::vector<std::uint8_t> scratch_;
  bool firstFrameDrawn_ = false;
  engine::Diagnostics& diag_;
  Mesh mesh_;
  std::vector<SDL_Vertex> vertices_;
  std::set<std::string, std::less<>> missing_;  // sprites already reported
  bool warnedGeometry_ = false;
  RedrawAreas areas_;
  std::vector<engine::DrawItem> touching_;  // the items of one box
  int pagesDrawn_ = 0;                      // pages on the card when the last picture was planned
  bool keepsPicture_ = false;               // the drawable keeps its pixels between frames
  bool wholeNext_ = true;
  bool fullRedraw_ = false;
};

}  // namespace desktop
