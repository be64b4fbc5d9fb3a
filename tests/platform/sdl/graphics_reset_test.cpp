// A reset graphics device, in a window of SDL's dummy video driver (no screen; SDL's
// software renderer draws into the window's pixels): the renderer and the atlas texture
// are made again from the atlas files as they are now, with or without the window, and
// drawing goes on; an atlas that cannot be read is one clear message, and a later reset
// recovers.
#include "platform/common/stderr_diagnostics.h"
#include "platform/sdl/graphics.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/sdl/png_io.h"

namespace {

namespace fs = std::filesystem;
using desktop::Graphics;
using desktop::Window;
using engine::Color;

const Color kSky{200, 230, 255, 255};
const Color kRed{255, 0, 0, 255};
const Color kGreen{0, 200, 0, 255};
const std::string kDot = "dot";

// The atlas files: a 4 × 2 sheet whose left 2 × 2 block, "dot", is all `colour`.
void writeAtlas(const fs::path& dir, Color colour) {
  std::ofstream(dir / "atlas.json") << R"({"width": 4, "height": 2, "sprites": {"dot": {"x": 0, "y": 0, "w": 2, "h": 2}}})";
  desktop::Image sheet;
  sheet.width = 4;
  sheet.height = 2;
  sheet.rgba.assign(4 * 2 * 4, 0);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) {
      std::uint8_t* p = &sheet.rgba[static_cast<std::size_t>((y * 4 + x) * 4)];
      p[0] = colour.r, p[1] = colour.g, p[2] = colour.b, p[3] = 255;
    }
  ASSERT_EQ(desktop::writePng((dir / "atlas.png").string(), sheet), "");
}

class DeviceReset : public ::testing::TestWithParam<Window::Remake> {
 protected:
  void SetUp() override {
    // Unique to the test and the process: other builds may run the same test at the same time.
    dir_ = fs::temp_directory_path() /
           ("little_sorters_reset_" + std::to_string(::getpid()) + "_" +
            std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    writeAtlas(dir_, kRed);

    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    videoUp_ = true;
    auto window = Window::open("reset test", 180, 100, false);
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<Window>>(window)) << std::get<std::string>(window);
    window_ = std::move(std::get<std::unique_ptr<Window>>(window));
    auto atlas = desktop::loadAtlas(dir_.string());
    ASSERT_TRUE(std::holds_alternative<desktop::Atlas>(atlas)) << std::get<desktop::AtlasError>(atlas).message;
    auto graphics = Graphics::open(*window_, std::get<desktop::Atlas>(atlas).index, dir_.string(), GetParam(), diag_);
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<Graphics>>(graphics)) << std::get<std::string>(graphics);
    graphics_ = std::move(std::get<std::unique_ptr<Graphics>>(graphics));
  }
  void TearDown() override {
    graphics_.reset();
    window_.reset();
    if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    fs::remove_all(dir_);
  }

  // Draws the dot over the middle of the design area as the game draws a frame, and
  // reads back the colour there.
  Color drawnDot() {
    engine::DrawItem dot;
    dot.kind = engine::DrawItem::Kind::Sprite;
    dot.sprite = &kDot;
    dot.size = {4, 4};
    dot.color = {255, 255, 255, 255};
    engine::DrawList list;
    list.background = kSky;
    list.items = {dot};
    desktop::Renderer& renderer = graphics_->renderer();
    renderer.drawWorld(list);
    auto read = renderer.readPixels();
    if (auto* why = std::get_if<std::string>(&read)) {
      ADD_FAILURE() << *why;
      return {};
    }
    const auto& image = std::get<desktop::Image>(read);
    const engine::Vec2 p = renderer.camera().worldToPixel({0, 0});
    const std::uint8_t* px =
        &image.rgba[static_cast<std::size_t>((static_cast<int>(p.y) * image.width + static_cast<int>(p.x)) * 4)];
    window_->present();
    return {px[0], px[1], px[2], px[3]};
  }

  // The reset as the frame loop receives it: an event through SDL's queue.
  void resetArrives() {
    SDL_Event reset{};
    reset.type = SDL_RENDER_DEVICE_RESET;
    ASSERT_EQ(SDL_PushEvent(&reset), 1) << SDL_GetError();
    SDL_Event e;
    bool seen = false;
    while (SDL_PollEvent(&e))
      if (desktop::graphicsReset(e) == desktop::GraphicsReset::Remake) seen = true;
    ASSERT_TRUE(seen);
  }

  fs::path dir_;
  bool videoUp_ = false;
  platform::StderrDiagnostics diag_{false};
  std::unique_ptr<Window> window_;
  std::unique_ptr<Graphics> graphics_;
};

#define EXPECT_COLOR(actual, expected) \
  EXPECT_EQ(actual, expected) << "got " << int((actual).r) << "," << int((actual).g) << "," << int((actual).b)

TEST_P(DeviceReset, MakesTheAtlasTextureAgainFromTheFilesAndDrawsOn) {
  const desktop::WindowGeometry before = window_->geometry();
  const Uint32 windowBefore = window_->id();
  EXPECT_COLOR(drawnDot(), kRed);
  // The texture holds the pixels it was given: a changed file shows only once the
  // texture is made again, which proves that the reset reads the files anew.
  writeAtlas(dir_, kGreen);
  EXPECT_COLOR(drawnDot(), kRed);

  resetArrives();
  ASSERT_EQ(graphics_->remake(), "");
  ASSERT_TRUE(graphics_->ready());
  EXPECT_COLOR(drawnDot(), kGreen);
  // A second reset works as the first did.
  writeAtlas(dir_, kRed);
  ASSERT_EQ(graphics_->remake(), "");
  EXPECT_COLOR(drawnDot(), kRed);

  const desktop::WindowGeometry after = window_->geometry();
  EXPECT_EQ(after.windowWidth, before.windowWidth);
  EXPECT_EQ(after.windowHeight, before.windowHeight);
  EXPECT_EQ(after.drawableWidth, before.drawableWidth);
  if (GetParam() == Window::Remake::RendererAndWindow)
    EXPECT_NE(window_->id(), windowBefore) << "the window was made again";
  else
    EXPECT_EQ(window_->id(), windowBefore) << "the window stayed";
}

TEST_P(DeviceReset, AnUnreadableAtlasIsOneMessageAndALaterResetRecovers) {
  fs::remove(dir_ / "atlas.png");
  const std::string why = graphics_->remake();
  EXPECT_NE(why.find("atlas.png"), std::string::npos) << why;
  EXPECT_FALSE(graphics_->ready());
  window_->present();  // nothing to present with: no crash
  (void)window_->geometry();

  writeAtlas(dir_, kGreen);
  ASSERT_EQ(graphics_->remake(), "");
  ASSERT_TRUE(graphics_->ready());
  EXPECT_COLOR(drawnDot(), kGreen);
}

INSTANTIATE_TEST_SUITE_P(Remake, DeviceReset,
                         ::testing::Values(Window::Remake::Renderer, Window::Remake::RendererAndWindow),
                         [](const auto& param) {
                           return param.param == Window::Remake::Renderer ? "RendererOnly" : "RendererAndWindow";
                         });

}  // namespace
