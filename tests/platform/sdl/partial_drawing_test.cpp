// Drawing only what changed gives the very picture a full redraw gives. Two windows of
// SDL's dummy video driver (SDL's software renderer, no screen) are drawn the same
// frames, one in parts and one whole every frame, and compared pixel for pixel after
// each: pictures move, turn, grow, appear, disappear, change places in the order, fade,
// leave the drawable, and the windows are resized. Beside it the plan itself: what it
// finds changed, and that an item's box holds all of its triangles.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

#include "platform/common/stderr_diagnostics.h"
#include "platform/sdl/mesh.h"
#include "platform/sdl/redraw_areas.h"
#include "platform/sdl/renderer.h"

namespace {

using desktop::PixelBox;
using desktop::RedrawAreas;
using desktop::RedrawPlan;
using engine::Color;
using engine::DrawItem;
using engine::ShapeRenderer;
using engine::Vec2;

const std::string kStripes = "stripes";  // 4:3, a different colour in every pixel
const std::string kDot = "dot";          // 1:1, a soft-edged disc

// A 32 × 16 sheet: "stripes" is the 16 × 12 block at (0, 0), every pixel its own colour,
// so that a picture sampled even one texel off shows; "dot" the 8 × 8 block at (16, 0),
// with transparent corners.
desktop::Atlas patternAtlas() {
  desktop::Atlas a;
  a.index.pages = {{"sheet.png", 32, 16, std::nullopt, {}}};
  a.index.sprites[kStripes] = {0, 0, 16, 12};
  a.index.sprites[kDot] = {16, 0, 8, 8};
  a.image.width = 32;
  a.image.height = 16;
  a.image.rgba.assign(32 * 16 * 4, 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) {
      std::uint8_t* p = &a.image.rgba[static_cast<std::size_t>((y * 32 + x) * 4)];
      if (x < 16 && y < 12) {
        p[0] = static_cast<std::uint8_t>(x * 16), p[1] = static_cast<std::uint8_t>(y * 20);
        p[2] = static_cast<std::uint8_t>(255 - x * 8), p[3] = 255;
      } else if (x >= 16 && x < 24 && y < 8) {
        const float dx = static_cast<float>(x - 20) + 0.5f, dy = static_cast<float>(y - 4) + 0.5f;
        const float d = std::sqrt(dx * dx + dy * dy);
        p[0] = 250, p[1] = 120, p[2] = 30;
        p[3] = static_cast<std::uint8_t>(std::clamp(4.0f - d, 0.0f, 1.0f) * 255);
      }
    }
  return a;
}

DrawItem shape(ShapeRenderer::Kind kind, Vec2 center, Vec2 size, Color color, int order = 0) {
  DrawItem d;
  d.kind = DrawItem::Kind::Shape;
  d.shape = kind;
  d.center = center;
  d.size = size;
  d.color = color;
  d.corner = 0.4f;
  d.order = order;
  return d;
}

DrawItem sprite(const std::string& name, Vec2 center, Vec2 size, float rotation = 0, Color tint = {}, int order = 0) {
  DrawItem d;
  d.kind = DrawItem::Kind::Sprite;
  d.sprite = &name;
  d.center = center;
  d.size = size;
  d.rotation = rotation;
  d.color = tint;
  d.order = order;
  return d;
}

// Frame `f` of a busy scene: a still backdrop of overlapping shapes and pictures, some
// half transparent, with a picture dragged across it and turning, a pulsing button, a
// card that comes and goes, two pictures that change places in the order, one fading
// out, and one that leaves the drawable at the edge.
engine::DrawList scene(int f) {
  engine::DrawList list;
  list.background = f < 40 ? Color{200, 230, 255, 255} : Color{250, 240, 200, 255};
  auto& items = list.items;
  for (int i = 0; i < 12; ++i) {  // the backdrop
    const float x = -8.0f + static_cast<float>(i) * 1.5f, y = (i % 3 == 0) ? -2.0f : 1.5f;
    const auto kind = i % 3 == 0   ? ShapeRenderer::Kind::Circle
                      : i % 3 == 1 ? ShapeRenderer::Kind::RoundRect
                                   : ShapeRenderer::Kind::Rect;
    DrawItem s = shape(kind, {x, y}, {2.2f, 1.8f}, {static_cast<std::uint8_t>(40 * i), 160, 90, 200});
    if (i % 4 == 0) {
      s.outline = {20, 20, 60, 255};
      s.outlineWidth = 0.15f;
    }
    items.push_back(s);
    items.push_back(sprite(i % 2 ? kStripes : kDot, {x + 0.4f, y - 0.3f}, {1.3f, 1.3f}, 15.0f * static_cast<float>(i)));
  }
  // Two pictures that swap places in the order from frame 15 on.
  DrawItem low = sprite(kStripes, {2, -3}, {2, 2}),
           high = shape(ShapeRenderer::Kind::Circle, {2.6f, -3}, {2, 2}, {0, 0, 200, 180});
  if (f < 15) {
    items.push_back(low);
    items.push_back(high);
  } else {
    items.push_back(high);
    items.push_back(low);
  }
  // A card over the backdrop from frame 10 to 19.
  if (f >= 10 && f < 20) items.push_back(shape(ShapeRenderer::Kind::RoundRect, {-3, 0}, {4, 3}, {255, 255, 255, 230}));
  // The start button's pulse.
  const float pulse = 1.0f + 0.08f * std::sin(static_cast<float>(f) * 0.7f);
  items.push_back(shape(ShapeRenderer::Kind::RoundRect, {5, 3}, {2.4f * pulse, 1.2f * pulse}, {255, 140, 0, 255}));
  items.push_back(sprite(kDot, {5, 3}, {0.8f * pulse, 0.8f * pulse}));
  // A picture fading out, then gone.
  if (f < 30)
    items.push_back(
        sprite(kStripes, {-6, -3.5f}, {1.5f, 1.5f}, 0, {255, 255, 255, static_cast<std::uint8_t>(255 - f * 8)}));
  // Leaving the drawable by its right edge.
  items.push_back(
      shape(ShapeRenderer::Kind::Circle, {9.0f + 0.25f * static_cast<float>(f), 0}, {2, 2}, {120, 0, 120, 255}));
  // The dragged picture, on top, turning as it goes; it stands still from frame 34 to 37.
  const float t = static_cast<float>(std::min(f, 34) + std::max(0, f - 37));
  items.push_back(sprite(kStripes, {-7.0f + 0.37f * t, 2.5f - 0.19f * t}, {1.7f, 1.7f}, 7.0f * t, {}, 5));
  return list;
}

engine::DrawList listOf(std::vector<DrawItem> items, Color background = {200, 230, 255, 255}) {
  engine::DrawList list;
  list.background = background;
  list.items = std::move(items);
  return list;
}

class TwoWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    videoUp_ = true;
    for (Side& s : sides_) {
      s.window = SDL_CreateWindow("drawing test", 0, 0, 320, 180, SDL_WINDOW_RESIZABLE);
      ASSERT_NE(s.window, nullptr) << SDL_GetError();
      s.sdl = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
      ASSERT_NE(s.sdl, nullptr) << SDL_GetError();
      auto made = desktop::Renderer::create(s.sdl, patternAtlas(), diag_);
      ASSERT_TRUE(std::holds_alternative<std::unique_ptr<desktop::Renderer>>(made)) << std::get<std::string>(made);
      s.renderer = std::move(std::get<std::unique_ptr<desktop::Renderer>>(made));
    }
    whole().setFullRedraw(true);
    ASSERT_TRUE(parts().drawsInParts());
    ASSERT_FALSE(whole().drawsInParts());
  }
  void TearDown() override {
    for (Side& s : sides_) {
      s.renderer.reset();
      if (s.sdl) SDL_DestroyRenderer(s.sdl);
      if (s.window) SDL_DestroyWindow(s.window);
    }
    if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  desktop::Renderer& parts() { return *sides_[0].renderer; }
  desktop::Renderer& whole() { return *sides_[1].renderer; }
  void resize(int w, int h) {
    for (Side& s : sides_) SDL_SetWindowSize(s.window, w, h);
  }
  static desktop::Image read(desktop::Renderer& r) {
    auto pixels = r.readPixels();
    EXPECT_TRUE(std::holds_alternative<desktop::Image>(pixels)) << std::get<std::string>(pixels);
    return std::holds_alternative<desktop::Image>(pixels) ? std::get<desktop::Image>(pixels) : desktop::Image{};
  }
  // Draws frame `f` on both, presents both, and compares them pixel for pixel.
  void drawAndCompare(int f) {
    const engine::DrawList list = scene(f);
    ASSERT_TRUE(whole().drawWorld(list));
    parts().drawWorld(list);
    const desktop::Image a = read(parts()), b = read(whole());
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    ASSERT_GT(a.width, 0);
    long differing = 0;
    std::size_t first = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i)
      if (a.rgba[i] != b.rgba[i] && differing++ == 0) first = i / 4;
    EXPECT_EQ(differing, 0) << "frame " << f << ": first at (" << first % static_cast<std::size_t>(a.width) << ", "
                            << first / static_cast<std::size_t>(a.width) << ")";
    for (Side& s : sides_) SDL_RenderPresent(s.sdl);
  }

  struct Side {
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<desktop::Renderer> renderer;
  };
  Side sides_[2];
  platform::StderrDiagnostics diag_{false};
  bool videoUp_ = false;
};

TEST_F(TwoWindows, DrawingInPartsGivesTheFullPictureEveryFrame) {
  for (int f = 0; f < 50; ++f) {
    if (f == 22) resize(400, 300);  // taller: the world's scale changes
    if (f == 27) resize(200, 100);
    if (f == 45) resize(320, 180);
    drawAndCompare(f);
    if (HasFatalFailure() || HasFailure()) return;
  }
}

TEST_F(TwoWindows, AnUnchangedPictureIsNotDrawnAgainUnlessAskedTo) {
  const engine::DrawList list = scene(35);  // the dragged picture stands still from 34 to 37
  EXPECT_TRUE(parts().drawWorld(list));
  EXPECT_FALSE(parts().drawWorld(list));
  EXPECT_TRUE(parts().drawWorld(scene(38)));
  EXPECT_FALSE(parts().drawWorld(scene(38)));
  parts().redrawAll();
  EXPECT_TRUE(parts().drawWorld(scene(38)));
  // A break card over the picture: the next picture is drawn whole even though unchanged.
  parts().drawCard({});
  EXPECT_TRUE(parts().drawWorld(scene(38)));
  // Another language may mean other texts.
  engine::DrawList other = scene(38);
  other.language = "de";
  EXPECT_TRUE(parts().drawWorld(other));
  // The full redraw draws every time.
  EXPECT_TRUE(whole().drawWorld(list));
  EXPECT_TRUE(whole().drawWorld(list));
}

// A page that is on its way until the test lets it arrive, as in the browser.
class LatePages final : public desktop::PageSource {
 public:
  explicit LatePages(std::map<int, desktop::Image> pages) : pages_(std::move(pages)) {}
  State request(int page, std::string& why) override {
    if (page > 0 && !arrived) return State::Waiting;
    return pages_.request(page, why);
  }
  const std::uint8_t* rows(int page, int y, int count, std::vector<std::uint8_t>& scratch) override {
    return pages_.rows(page, y, count, scratch);
  }
  void release(int page) override { pages_.release(page); }
  bool arrived = false;

 private:
  desktop::MemoryPages pages_;
};

TEST(PartialDrawing, APageThatArrivesShowsItsPicturesThoughNothingMoved) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 160, 90, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(surface, nullptr) << SDL_GetError();
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(sdl, nullptr) << SDL_GetError();
  desktop::Atlas atlas = patternAtlas();
  desktop::AtlasIndex index = atlas.index;
  index.pages.push_back(index.pages[0]);
  index.sprites["later"] = {0, 0, 16, 12, 1};  // the stripes again, on a second page
  auto pages = std::make_unique<LatePages>(std::map<int, desktop::Image>{{0, atlas.image}, {1, atlas.image}});
  LatePages& late = *pages;
  platform::StderrDiagnostics diag{false};
  auto made = desktop::Renderer::create(sdl, index, std::move(pages), diag);
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<desktop::Renderer>>(made)) << std::get<std::string>(made);
  desktop::Renderer& r = *std::get<std::unique_ptr<desktop::Renderer>>(made);
  ASSERT_TRUE(r.drawsInParts());
  const std::string later = "later";
  const engine::DrawList list = listOf({sprite(later, {0, 0}, {3, 3}), sprite(kDot, {-3, 0}, {1, 1})});
  EXPECT_TRUE(r.drawWorld(list));
  EXPECT_FALSE(r.drawWorld(list));
  const Vec2 middle = r.camera().worldToPixel({0, 0});
  auto pixel = [&] {
    auto read = r.readPixels();
    const auto& image = std::get<desktop::Image>(read);
    const std::uint8_t* p = &image.rgba[static_cast<std::size_t>(
        (static_cast<int>(middle.y) * image.width + static_cast<int>(middle.x)) * 4)];
    return Color{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(pixel(), list.background);
  late.arrived = true;
  EXPECT_TRUE(r.drawWorld(list));
  EXPECT_NE(pixel(), list.background);
  std::get<std::unique_ptr<desktop::Renderer>>(made).reset();
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);
}

// ---- the plan

bool contains(const std::vector<PixelBox>& boxes, const PixelBox& inner) {
  for (const PixelBox& b : boxes)
    if (b.x0 <= inner.x0 && b.y0 <= inner.y0 && b.x1 >= inner.x1 && b.y1 >= inner.y1) return true;
  return false;
}

TEST(RedrawAreas, FindsWhatChangedAndNothingElse) {
  const int w = 640, h = 360;
  const desktop::Mapping map = desktop::Mapping::of(engine::Camera(w, h));
  const DrawItem a = shape(ShapeRenderer::Kind::Rect, {-5, 0}, {1, 1}, {255, 0, 0, 255});
  const DrawItem b = sprite(kDot, {0, 0}, {1, 1});
  const DrawItem c = shape(ShapeRenderer::Kind::Circle, {5, 0}, {1, 1}, {0, 0, 255, 255});
  DrawItem bMoved = b;
  bMoved.center = {0, 2};
  DrawItem bTinted = b;
  bTinted.color = {255, 255, 255, 128};
  DrawItem huge = a;
  huge.size = {30, 30};
  struct Case {
    const char* name;
    std::vector<DrawItem> next;
    RedrawPlan::Kind kind;
    std::vector<DrawItem> redrawn;  // items whose boxes (old or new) must be covered
  };
  const std::vector<Case> cases = {
      {"the same", {a, b, c}, RedrawPlan::Kind::Nothing, {}},
      {"moved", {a, bMoved, c}, RedrawPlan::Kind::Parts, {b, bMoved}},
      {"tinted", {a, bTinted, c}, RedrawPlan::Kind::Parts, {b}},
      {"gone", {a, c}, RedrawPlan::Kind::Parts, {b}},
      {"come", {a, b, c, bMoved}, RedrawPlan::Kind::Parts, {bMoved}},
      {"order changed", {b, a, c}, RedrawPlan::Kind::Parts, {a}},
      {"most of the drawable", {huge, b, c}, RedrawPlan::Kind::Whole, {}},
  };
  for (const Case& k : cases) {
    RedrawAreas areas;
    (void)areas.plan(listOf({a, b, c}), w, h, false);
    const RedrawPlan plan = areas.plan(listOf(k.next), w, h, false);
    EXPECT_EQ(plan.kind, k.kind) << k.name;
    for (const DrawItem& d : k.redrawn) EXPECT_TRUE(contains(plan.boxes, desktop::itemBounds(d, map))) << k.name;
    // The items that stayed where they were are not drawn again.
    if (plan.kind == RedrawPlan::Kind::Parts) {
      EXPECT_FALSE(contains(plan.boxes, desktop::itemBounds(c, map))) << k.name;
    }
    for (std::size_t i = 0; i < plan.boxes.size(); ++i)
      for (std::size_t j = i + 1; j < plan.boxes.size(); ++j)
        EXPECT_FALSE(plan.boxes[i].overlaps(plan.boxes[j])) << k.name;
  }
}

TEST(RedrawAreas, ADifferentDrawableOrBackgroundOrAskingForItIsDrawnWhole) {
  const DrawItem a = shape(ShapeRenderer::Kind::Rect, {-5, 0}, {1, 1}, {255, 0, 0, 255});
  struct Case {
    const char* name;
    int width, height;
    Color background;
    bool whole;
  };
  for (const Case& k :
       {Case{"wider", 800, 360, {200, 230, 255, 255}, false}, Case{"taller", 640, 400, {200, 230, 255, 255}, false},
        Case{"background", 640, 360, {0, 0, 0, 255}, false}, Case{"asked", 640, 360, {200, 230, 255, 255}, true}}) {
    RedrawAreas areas;
    EXPECT_EQ(areas.plan(listOf({a}), 640, 360, false).kind, RedrawPlan::Kind::Whole) << "first frame";
    EXPECT_EQ(areas.plan(listOf({a}, k.background), k.width, k.height, k.whole).kind, RedrawPlan::Kind::Whole)
        << k.name;
  }
}

TEST(RedrawAreas, AnItemsBoxHoldsEveryOneOfItsTriangles) {
  const desktop::Mapping map = desktop::Mapping::of(engine::Camera(450, 200));
  const desktop::AtlasSprite stripes{0, 0, 16, 12};
  for (float rotation : {0.0f, 17.0f, 45.0f, 90.0f, 133.0f, -60.0f})
    for (const auto kind : {ShapeRenderer::Kind::Rect, ShapeRenderer::Kind::RoundRect, ShapeRenderer::Kind::Circle}) {
      DrawItem s = shape(kind, {1.3f, -0.7f}, {3.1f, 0.9f}, {10, 20, 30, 255});
      s.rotation = rotation;
      s.outline = {0, 0, 0, 255};
      s.outlineWidth = 0.2f;
      DrawItem p = sprite(kStripes, {-2.2f, 0.4f}, {2.5f, 0.7f}, rotation);
      desktop::Mesh mesh;
      desktop::appendShape(mesh, s, map);
      const std::size_t shapeVertices = mesh.vertices.size();
      desktop::appendSprite(mesh, p, stripes, 32, 16, map);
      ASSERT_GT(shapeVertices, 0u);
      ASSERT_GT(mesh.vertices.size(), shapeVertices);
      for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        const PixelBox box = desktop::itemBounds(i < shapeVertices ? s : p, map);
        const Vec2 v = mesh.vertices[i].pos;
        // A triangle can touch the pixel its vertex falls in, and the one beyond.
        EXPECT_TRUE(v.x - 1 >= static_cast<float>(box.x0) && v.x + 1 <= static_cast<float>(box.x1) &&
                    v.y - 1 >= static_cast<float>(box.y0) && v.y + 1 <= static_cast<float>(box.y1))
            << "rotation " << rotation << " vertex " << i << " at " << v.x << "," << v.y;
      }
    }
}

}  // namespace
