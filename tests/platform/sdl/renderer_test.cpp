// The renderer, drawing into an SDL software surface: background everywhere, shapes and
// sprites where the camera puts them, pictures fitted to their proportions, rotation,
// outlines, tint, and the list's order kept across texture changes.
#include "platform/common/stderr_diagnostics.h"
#include "platform/sdl/renderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "platform/sdl/png_io.h"

namespace {

using engine::Color;
using engine::DrawItem;
using engine::Vec2;

const Color kSky{200, 230, 255, 255};
const Color kRed{255, 0, 0, 255};
const Color kGreen{0, 200, 0, 255};
const Color kYellow{255, 220, 0, 255};
const Color kBlue{0, 0, 255, 255};
const Color kWhite{255, 255, 255, 255};

const std::string kBar = "bar";       // 2:1, blue
const std::string kSquare = "white";  // 1:1, white

// A 16 × 8 sheet: "bar" is the 8 × 4 blue block at (0, 0), "white" the 4 × 4 block at (8, 0).
desktop::Atlas tinyAtlas() {
  desktop::Atlas a;
  a.index.pages = {{"sheet.png", 16, 8, std::nullopt, {}}};
  a.index.sprites["bar"] = {0, 0, 8, 4};
  a.index.sprites["white"] = {8, 0, 4, 4};
  a.image.width = 16;
  a.image.height = 8;
  a.image.rgba.assign(16 * 8 * 4, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      const Color c = (x < 8 && y < 4) ? kBlue : (x >= 8 && x < 12 && y < 4) ? kWhite : Color{0, 0, 0, 0};
      std::uint8_t* p = &a.image.rgba[static_cast<std::size_t>((y * 16 + x) * 4)];
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
  return a;
}

DrawItem shape(engine::ShapeRenderer::Kind kind, Vec2 center, Vec2 size, Color color) {
  DrawItem d;
  d.kind = DrawItem::Kind::Shape;
  d.shape = kind;
  d.center = center;
  d.size = size;
  d.color = color;
  return d;
}

DrawItem sprite(const std::string& name, Vec2 center, Vec2 size, float rotation = 0, Color tint = kWhite) {
  DrawItem d;
  d.kind = DrawItem::Kind::Sprite;
  d.sprite = &name;
  d.center = center;
  d.size = size;
  d.rotation = rotation;
  d.color = tint;
  return d;
}

class SurfaceRenderer : public ::testing::Test {
 protected:
  // 450 × 200 pixels: the height decides, 20 px a unit, 45 px of extra world at each side.
  void SetUp() override {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 450, 200, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface_, nullptr) << SDL_GetError();
    sdl_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_NE(sdl_, nullptr) << SDL_GetError();
    auto made = desktop::Renderer::create(sdl_, tinyAtlas(), diag_);
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<desktop::Renderer>>(made)) << std::get<std::string>(made);
    renderer_ = std::move(std::get<std::unique_ptr<desktop::Renderer>>(made));
  }
  void TearDown() override {
    renderer_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  void draw(std::vector<DrawItem> items) {
    engine::DrawList list;
    list.background = kSky;
    list.items = std::move(items);
    renderer_->drawWorld(list);
    auto read = renderer_->readPixels();
    ASSERT_TRUE(std::holds_alternative<desktop::Image>(read)) << std::get<std::string>(read);
    image_ = std::get<desktop::Image>(read);
  }
  Color pixel(int x, int y) const {
    const std::uint8_t* p = &image_.rgba[static_cast<std::size_t>((y * image_.width + x) * 4)];
    return {p[0], p[1], p[2], p[3]};
  }
  // The colour at a world point.
  Color at(Vec2 world) const {
    const Vec2 p = renderer_->camera().worldToPixel(world);
    return pixel(static_cast<int>(p.x), static_cast<int>(p.y));
  }

  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  platform::StderrDiagnostics diag_{false};
  std::unique_ptr<desktop::Renderer> renderer_;
  desktop::Image image_;
};

#define EXPECT_COLOR(actual, expected) \
  EXPECT_EQ(actual, expected) << "got " << int((actual).r) << "," << int((actual).g) << "," << int((actual).b)

TEST_F(SurfaceRenderer, BackgroundFillsTheWholeDrawableBeyondTheDesignArea) {
  draw({});
  ASSERT_EQ(image_.width, 450);
  for (auto [x, y] : {std::pair{0, 0}, std::pair{449, 0}, std::pair{0, 199}, std::pair{449, 199}, std::pair{225, 100}})
    EXPECT_COLOR(pixel(x, y), kSky);
}

TEST_F(SurfaceRenderer, ShapesLandWhereTheCameraPutsThem) {
  DrawItem outlined = shape(engine::ShapeRenderer::Kind::Rect, {5, 2}, {2, 2}, kYellow);
  outlined.outline = kRed;
  outlined.outlineWidth = 0.25f;  // 5 px
  DrawItem round = shape(engine::ShapeRenderer::Kind::RoundRect, {5, -2.5f}, {3, 2}, kGreen);
  round.corner = 1;
  draw({shape(engine::ShapeRenderer::Kind::Rect, {0, 0}, {2, 2}, kRed),
        shape(engine::ShapeRenderer::Kind::Circle, {-5, 0}, {4, 4}, kGreen), outlined, round});
  EXPECT_COLOR(at({0, 0}), kRed);
  EXPECT_COLOR(at({0.9f, 0.9f}), kRed);
  EXPECT_COLOR(at({1.2f, 0}), kSky);
  EXPECT_COLOR(at({-5, 0}), kGreen);
  EXPECT_COLOR(at({-5 + 1.8f, 0}), kGreen);
  EXPECT_COLOR(at({-5 + 1.7f, 1.7f}), kSky);  // inside the bounding box, outside the circle
  EXPECT_COLOR(at({5, 2}), kYellow);
  EXPECT_COLOR(at({5 + 0.88f, 2}), kRed);  // the outline lies inside the edge
  EXPECT_COLOR(at({5 + 1.1f, 2}), kSky);
  EXPECT_COLOR(at({5, -2.5f}), kGreen);
  EXPECT_COLOR(at({5 + 1.4f, -2.5f}), kGreen);
  EXPECT_COLOR(at({5 + 1.4f, -2.5f + 0.9f}), kSky);  // the rounded corner is cut away
}

TEST_F(SurfaceRenderer, SpritesKeepTheirProportionsAndRotate) {
  draw({sprite(kBar, {5, 2}, {2, 2}), sprite(kBar, {5, -2}, {2, 2}, 90), sprite(kSquare, {-5, 0}, {2, 2}, 0, kGreen)});
  // A 2:1 picture in a 2 × 2 box: 2 wide, 1 tall.
  EXPECT_COLOR(at({5, 2}), kBlue);
  EXPECT_COLOR(at({5.8f, 2}), kBlue);
  EXPECT_COLOR(at({5, 2.7f}), kSky);
  // Turned a quarter: 1 wide, 2 tall.
  EXPECT_COLOR(at({5, -2.8f}), kBlue);
  EXPECT_COLOR(at({5.8f, -2}), kSky);
  // The item's colour tints the picture.
  EXPECT_COLOR(at({-5, 0}), kGreen);
}

TEST_F(SurfaceRenderer, LaterItemsCoverEarlierOnesAcrossTextureChanges) {
  // shape, sprite, shape: three batches that must stay in the list's order.
  draw({shape(engine::ShapeRenderer::Kind::Rect, {0, 0}, {6, 3}, kRed), sprite(kSquare, {0, 0}, {2, 2}, 0, kBlue),
        shape(engine::ShapeRenderer::Kind::Circle, {0, 0}, {1, 1}, kYellow)});
  EXPECT_COLOR(at({0, 0}), kYellow);
  EXPECT_COLOR(at({0.8f, 0}), kBlue);
  EXPECT_COLOR(at({2.5f, 0}), kRed);
}

// With a white block on the page, shapes are drawn from it with the page's texture, in
// the same draws as the pictures: the picture is the same as with plain triangles. (A
// software renderer draws plain ones by default; these triangles are small enough for it.)
TEST_F(SurfaceRenderer, ShapesFromThePagesWhiteBlockLookLikePlainOnes) {
  DrawItem outlined = shape(engine::ShapeRenderer::Kind::RoundRect, {4, 1}, {4, 3}, kYellow);
  outlined.corner = 0.8f;
  outlined.outline = kRed;
  outlined.outlineWidth = 0.25f;
  DrawItem seeThrough = shape(engine::ShapeRenderer::Kind::Circle, {-1, 0}, {5, 5}, Color{0, 0, 255, 128});
  const std::vector<DrawItem> items = {shape(engine::ShapeRenderer::Kind::Circle, {-6, 1}, {3, 3}, kGreen),
                                       sprite(kBar, {0, 2}, {4, 4}),
                                       outlined,
                                       sprite(kSquare, {-4, -2}, {2, 2}, 30, kGreen),
                                       seeThrough};
  draw(items);
  const desktop::Image plain = image_;

  desktop::Atlas withWhite = tinyAtlas();
  withWhite.index.pages[0].white = desktop::AtlasSprite{8, 0, 4, 4, 0};
  auto made = desktop::Renderer::create(sdl_, withWhite, diag_);
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<desktop::Renderer>>(made)) << std::get<std::string>(made);
  renderer_ = std::move(std::get<std::unique_ptr<desktop::Renderer>>(made));
  renderer_->setShapesFromWhiteBlocks(true);
  draw(items);

  ASSERT_EQ(image_.rgba.size(), plain.rgba.size());
  int worst = 0;
  for (std::size_t i = 0; i < plain.rgba.size(); ++i) worst = std::max(worst, std::abs(image_.rgba[i] - plain.rgba[i]));
  EXPECT_LE(worst, 2) << "shapes drawn from the white block differ from plain ones";
  EXPECT_COLOR(at({4, 1}), kYellow);
  EXPECT_COLOR(at({-6, 1}), kGreen);
}

TEST_F(SurfaceRenderer, AMissingSpriteIsSkippedAndReportedOnce) {
  const std::string ghost = "ghost";
  draw({sprite(ghost, {0, 0}, {2, 2}), sprite(ghost, {1, 0}, {2, 2})});
  EXPECT_COLOR(at({0, 0}), kSky);
  ASSERT_EQ(diag_.warnings.size(), 1u);
  EXPECT_NE(diag_.warnings[0].find("\"ghost\""), std::string::npos);
}


// Pages read from files as they are first drawn: the first at once, a second at its first
// picture; one that is missing or damaged leaves its pictures out with one warning that
// names the file, and the rest is drawn on.
class PagedRenderer : public SurfaceRenderer {
 protected:
  void SetUp() override {
    SurfaceRenderer::SetUp();
    dir_ = std::filesystem::temp_directory_path() /
           ("little_sorters_pages_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
            "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    // Three 4 × 4 pages, one sprite on each: red, green, blue.
    index_.pages = {{"atlas-0.png", 4, 4, std::nullopt, {}}, {"atlas-1.png", 4, 4, std::nullopt, {}}, {"atlas-2.png", 4, 4, std::nullopt, {}}};
    const Color colours[] = {kRed, kGreen, kBlue};
    for (int p = 0; p < 3; ++p) {
      index_.sprites[names_[static_cast<std::size_t>(p)]] = {0, 0, 4, 4, p};
      desktop::Image im;
      im.width = im.height = 4;
      for (int i = 0; i < 16; ++i) im.rgba.insert(im.rgba.end(), {colours[p].r, colours[p].g, colours[p].b, 255});
      ASSERT_EQ(desktop::writePng((dir_ / ("atlas-" + std::to_string(p) + ".png")).string(), im), "");
    }
  }
  void TearDown() override {
    SurfaceRenderer::TearDown();
    std::filesystem::remove_all(dir_);
  }
  std::string open() {
    auto made = desktop::Renderer::create(sdl_, index_, desktop::assetPages(dir_.string(), index_), diag_);
    if (auto* why = std::get_if<std::string>(&made)) return *why;
    renderer_ = std::move(std::get<std::unique_ptr<desktop::Renderer>>(made));
    return "";
  }
  std::filesystem::path dir_;
  desktop::AtlasIndex index_;
  const std::vector<std::string> names_{"red", "green", "blue"};
};

TEST_F(PagedRenderer, LoadsEachPageWhenFirstDrawn) {
  ASSERT_EQ(open(), "");
  EXPECT_EQ(renderer_->pagesUploaded(), 1);
  draw({sprite(names_[0], {-3, 0}, {2, 2})});
  EXPECT_EQ(renderer_->pagesUploaded(), 1);
  draw({sprite(names_[0], {-3, 0}, {2, 2}), sprite(names_[2], {3, 0}, {2, 2})});
  EXPECT_EQ(renderer_->pagesUploaded(), 2);
  EXPECT_COLOR(at({-3, 0}), kRed);
  EXPECT_COLOR(at({3, 0}), kBlue);
  EXPECT_TRUE(diag_.warnings.empty());
}

TEST_F(PagedRenderer, AMissingOrDamagedPageIsOneWarningNamingTheFile) {
  struct Case {
    const char* name;
    const char* bytes;  // written over atlas-1.png; nullptr removes it
  };
  for (const Case& c : {Case{"missing", nullptr}, Case{"not a picture", "GIF89a garbage"}}) {
    SCOPED_TRACE(c.name);
    diag_.warnings.clear();
    if (c.bytes)
      std::ofstream(dir_ / "atlas-1.png", std::ios::binary) << c.bytes;
    else
      std::filesystem::remove(dir_ / "atlas-1.png");
    ASSERT_EQ(open(), "");
    for (int frame = 0; frame < 3; ++frame)
      draw({sprite(names_[1], {-3, 0}, {2, 2}), sprite(names_[2], {3, 0}, {2, 2})});
    EXPECT_COLOR(at({-3, 0}), kSky);
    EXPECT_COLOR(at({3, 0}), kBlue);
    ASSERT_EQ(diag_.warnings.size(), 1u);
    EXPECT_NE(diag_.warnings[0].find((dir_ / "atlas-1.png").string() + ": "), std::string::npos)
        << diag_.warnings[0];
    EXPECT_EQ(diag_.warnings[0].find('\n'), std::string::npos);
  }
}

TEST_F(PagedRenderer, WithoutItsFirstPageTheRendererIsNotMade) {
  std::filesystem::remove(dir_ / "atlas-0.png");
  const std::string why = open();
  EXPECT_EQ(why.rfind((dir_ / "atlas-0.png").string() + ": ", 0), 0u) << why;
}

// Pages in memory whose arrival the test decides, as a browser's fetches: each page is
// Waiting, Ready or Failed as `state` says (Ready where it says nothing).
class FetchedPages final : public desktop::PageSource {
 public:
  explicit FetchedPages(std::map<int, desktop::Image> pages) : pages_(std::move(pages)) {}
  State request(int page, std::string& why) override {
    const auto it = state.find(page);
    if (it == state.end() || it->second == State::Ready) return pages_.request(page, why);
    if (it->second == State::Failed) why = "atlas-" + std::to_string(page) + ".png: the network is gone";
    return it->second;
  }
  const std::uint8_t* rows(int page, int y, int count, std::vector<std::uint8_t>& scratch) override {
    return pages_.rows(page, y, count, scratch);
  }
  void release(int /*page*/) override {}
  std::map<int, State> state;

 private:
  desktop::MemoryPages pages_;
};

desktop::Image plain(Color c) {
  desktop::Image im;
  im.width = im.height = 4;
  for (int i = 0; i < 16; ++i) im.rgba.insert(im.rgba.end(), {c.r, c.g, c.b, 255});
  return im;
}

// Another language asked for while its texts' page is not there: the text goes on being
// drawn in the language in use, never left out, and changes once the page has come.
TEST_F(SurfaceRenderer, TextsStayInTheLanguageInUseUntilTheNewLanguagesPageIsThere) {
  using State = desktop::PageSource::State;
  struct Case {
    const char* name;
    State meanwhile;  // the German page's state when German is asked for
    State later;      // and after
    Color shownLater;
  };
  for (const Case& c : {Case{"arrives later", State::Waiting, State::Ready, kBlue},
                        Case{"cannot be had", State::Failed, State::Failed, kGreen},
                        Case{"fails after a wait", State::Waiting, State::Failed, kGreen}}) {
    SCOPED_TRACE(c.name);
    desktop::AtlasIndex index;
    index.pages = {{"atlas-0.png", 4, 4, std::nullopt, "first"},
                   {"atlas-1.png", 4, 4, std::nullopt, "lang-en"},
                   {"atlas-2.png", 4, 4, std::nullopt, "lang-de"}};
    index.sprites["dot"] = {0, 0, 4, 4, 0};
    index.sprites["hello@en"] = {0, 0, 4, 4, 1};
    index.sprites["hello@de"] = {0, 0, 4, 4, 2};
    index.setLanguage("en");  // as read from atlas.json
    EXPECT_EQ(index.textPages("de"), std::vector<int>{2});
    auto source = std::make_unique<FetchedPages>(
        std::map<int, desktop::Image>{{0, plain(kRed)}, {1, plain(kGreen)}, {2, plain(kBlue)}});
    FetchedPages& pages = *source;
    platform::StderrDiagnostics diag{false};
    auto made = desktop::Renderer::create(sdl_, index, std::move(source), diag);
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<desktop::Renderer>>(made)) << std::get<std::string>(made);
    renderer_ = std::move(std::get<std::unique_ptr<desktop::Renderer>>(made));
    const std::string hello = "hello";
    auto drawIn = [&](const char* language) {
      engine::DrawList list;
      list.background = kSky;
      list.language = language;
      list.items = {sprite(hello, {0, 0}, {2, 2})};
      renderer_->drawWorld(list);
      image_ = std::get<desktop::Image>(renderer_->readPixels());
    };
    drawIn("en");
    EXPECT_COLOR(at({0, 0}), kGreen);
    pages.state[2] = c.meanwhile;
    for (int frame = 0; frame < 3; ++frame) {
      drawIn("de");
      EXPECT_COLOR(at({0, 0}), kGreen);
    }
    pages.state[2] = c.later;
    drawIn("de");
    EXPECT_COLOR(at({0, 0}), c.shownLater);
    // Back to English: at once, its page is there.
    drawIn("en");
    EXPECT_COLOR(at({0, 0}), kGreen);
    EXPECT_EQ(diag.warnings.size(), c.later == State::Failed ? 1u : 0u);
  }
}

}  // namespace

namespace {

// A translucent shape shows the same colour all over its inside: no pixel is covered by
// two of its triangles (a line of double colour) or by none (a gap).
TEST_F(SurfaceRenderer, TranslucentShapesAreFilledOncePerPixel) {
  using Kind = engine::ShapeRenderer::Kind;
  struct Case {
    const char* name;
    Kind kind;
    Vec2 size;
    float corner, rotation, outline;
  };
  const Color glass{255, 0, 0, 128};
  for (const Case& c :
       {Case{"rect", Kind::Rect, {6, 3}, 0, 0, 0}, Case{"rounded", Kind::RoundRect, {6, 3}, 0.6f, 0, 0},
        Case{"pill", Kind::RoundRect, {9, 1.8f}, 0.9f, 0, 0}, Case{"wide pill", Kind::RoundRect, {20, 9}, 4.5f, 0, 0},
        Case{"circle", Kind::Circle, {5, 5}, 0, 0, 0}, Case{"turned", Kind::RoundRect, {6, 3}, 0.6f, 30, 0},
        Case{"outlined", Kind::RoundRect, {6, 4}, 0.6f, 0, 0.3f},
        Case{"outlined square corners", Kind::RoundRect, {6, 4}, 0.2f, 0, 0.3f}}) {
    SCOPED_TRACE(c.name);
    DrawItem d = shape(c.kind, {0.3f, -0.2f}, c.size, glass);
    d.corner = c.corner;
    d.rotation = c.rotation;
    d.outlineWidth = c.outline;
    d.outline = kBlue;
    draw({d});
    const Color middle = at({0.3f, -0.2f});
    EXPECT_NE(middle, kSky) << c.name;
    // Every pixel well inside (a quarter unit, five pixels, from the edge, outline included) has the
    // middle's colour.
    const float inset = 0.25f + c.outline;
    const float hw = c.size.x / 2, hh = c.size.y / 2;
    const float r = c.kind == Kind::Circle ? hw : c.kind == Kind::RoundRect ? std::min(c.corner, std::min(hw, hh)) : 0;
    auto wellInside = [&](float u, float v) {
      const float qx = std::fabs(u) - (hw - r), qy = std::fabs(v) - (hh - r);
      const bool pastCorner = qx > 0 && qy > 0 && std::hypot(qx, qy) > r - inset;
      return !pastCorner && std::fabs(u) <= hw - inset && std::fabs(v) <= hh - inset;
    };
    const float cosA = std::cos(c.rotation * 3.14159265f / 180), sinA = std::sin(c.rotation * 3.14159265f / 180);
    int wrong = 0, checked = 0;
    for (float u = -hw; u <= hw; u += 0.04f)
      for (float v = -hh; v <= hh; v += 0.04f) {
        if (!wellInside(u, v)) continue;
        ++checked;
        const Vec2 p{0.3f + u * cosA - v * sinA, -0.2f + u * sinA + v * cosA};
        if (at(p) != middle && wrong++ == 0)
          ADD_FAILURE() << c.name << ": " << int(at(p).r) << "," << int(at(p).g) << "," << int(at(p).b) << " at "
                        << p.x << "," << p.y;
      }
    EXPECT_EQ(wrong, 0) << c.name;
    EXPECT_GT(checked, 1000) << c.name;
  }
}

// The same at the size of a window, where a shape spans hundreds of pixels: the menu's
// translucent title banner, a pill.
TEST(LargeShapes, ATranslucentBannerIsFilledOncePerPixel) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(surface, nullptr) << SDL_GetError();
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(sdl, nullptr) << SDL_GetError();
  platform::StderrDiagnostics diag{false};
  auto made = desktop::Renderer::create(sdl, tinyAtlas(), diag);
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<desktop::Renderer>>(made)) << std::get<std::string>(made);
  auto& renderer = *std::get<std::unique_ptr<desktop::Renderer>>(made);
  engine::DrawList list;
  list.background = kSky;
  DrawItem banner = shape(engine::ShapeRenderer::Kind::RoundRect, {0, 3.4f}, {9, 1.8f}, {255, 255, 255, 176});
  banner.corner = 0.9f;
  list.items = {banner};
  renderer.drawWorld(list);
  auto read = renderer.readPixels();
  ASSERT_TRUE(std::holds_alternative<desktop::Image>(read));
  const desktop::Image& image = std::get<desktop::Image>(read);
  const engine::Camera cam = renderer.camera();
  auto colour = [&](Vec2 world) {
    const Vec2 p = cam.worldToPixel(world);
    const std::uint8_t* px =
        &image.rgba[static_cast<std::size_t>((static_cast<int>(p.y) * image.width + static_cast<int>(p.x)) * 4)];
    return Color{px[0], px[1], px[2], px[3]};
  };
  const Color middle = colour({0, 3.4f});
  int wrong = 0;
  // The straight middle part, between the round ends, a few pixels in from the edges.
  for (float x = -3.5f; x <= 3.5f; x += 0.01f)
    for (float y = 2.6f; y <= 4.2f; y += 0.01f) wrong += colour({x, y}) != middle;
  EXPECT_EQ(wrong, 0);
  std::get<std::unique_ptr<desktop::Renderer>>(made).reset();
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);
}

}  // namespace

namespace {

// A rounded button with an outline a few pixels wide (the information screen's language
// button): no pixel of its straight sides shows what is beneath it. SDL's software
// renderer once filled each straight piece of the outline as a rectangle of whole pixels
// and left out a row of it, a seam of the background along the top and bottom.
TEST_F(SurfaceRenderer, AnOutlinedRoundedButtonHasNoSeamAlongItsSides) {
  for (const float outline : {0.1f, 0.125f, 0.15f, 0.2f})
    for (const Vec2 offset : {Vec2{0, 0}, Vec2{0.013f, 0.021f}, Vec2{0.027f, 0.034f}, Vec2{0.04f, 0.045f}}) {
      SCOPED_TRACE(::testing::Message() << "outline " << outline << ", offset " << offset.x << "," << offset.y);
      DrawItem button = shape(engine::ShapeRenderer::Kind::RoundRect, offset, {4.6f, 1.5f}, kYellow);
      button.corner = 0.4f;
      button.outlineWidth = outline;
      button.outline = kBlue;
      draw({button});
      const Vec2 topLeft = renderer_->camera().worldToPixel({offset.x - 2.3f, offset.y + 0.75f});
      const Vec2 bottomRight = renderer_->camera().worldToPixel({offset.x + 2.3f, offset.y - 0.75f});
      const int corner = static_cast<int>(std::ceil(0.4f * 20)) + 1;
      // Every column between the corners, from a pixel inside the top edge to one inside the
      // bottom edge; every row between the corners, from inside the left edge to inside the right.
      int seams = 0;
      for (int x = static_cast<int>(topLeft.x) + corner; x < static_cast<int>(bottomRight.x) - corner; ++x)
        for (int y = static_cast<int>(std::ceil(topLeft.y)) + 1; y < static_cast<int>(bottomRight.y) - 1; ++y)
          if (pixel(x, y) == kSky && seams++ == 0) ADD_FAILURE() << "the background at column " << x << ", row " << y;
      for (int y = static_cast<int>(topLeft.y) + corner; y < static_cast<int>(bottomRight.y) - corner; ++y)
        for (int x = static_cast<int>(std::ceil(topLeft.x)) + 1; x < static_cast<int>(bottomRight.x) - 1; ++x)
          if (pixel(x, y) == kSky && seams++ == 0) ADD_FAILURE() << "the background at row " << y << ", column " << x;
      EXPECT_EQ(seams, 0);
    }
}

}  // namespace
