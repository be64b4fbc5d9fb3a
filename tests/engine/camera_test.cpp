// The camera shows the whole design area, centred and as large as the drawable allows,
// and pointer positions map back to the world points under them.
#include "engine/camera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Camera;
using engine::Vec2;

struct Screen {
  const char* name;
  int width, height;
};

// 4:3, 16:9 and 19.5:9 phones and tablets, a tall portrait screen, and the design shape.
const Screen kScreens[] = {{"4:3", 1024, 768},       {"16:9", 1920, 1080},   {"19.5:9", 2340, 1080},
                           {"portrait", 1080, 2340}, {"design", 1780, 1000}, {"tiny", 3, 2}};

TEST(Camera, ShowsTheWholeDesignAreaCentredAndAsLargeAsPossible) {
  for (const Screen& s : kScreens) {
    const Camera cam(s.width, s.height);
    const engine::PixelRect r = cam.designArea();
    const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
    // Whole: inside the drawable.
    EXPECT_GE(r.x, -1e-3f) << s.name;
    EXPECT_GE(r.y, -1e-3f) << s.name;
    EXPECT_LE(r.x + r.w, w + 1e-3f) << s.name;
    EXPECT_LE(r.y + r.h, h + 1e-3f) << s.name;
    // Centred: equal margins on both sides.
    EXPECT_NEAR(r.x, w - (r.x + r.w), 1e-3f) << s.name;
    EXPECT_NEAR(r.y, h - (r.y + r.h), 1e-3f) << s.name;
    // As large as possible: it touches both edges along one axis, and keeps its shape.
    EXPECT_TRUE(std::fabs(r.w - w) < 1e-3f || std::fabs(r.h - h) < 1e-3f) << s.name;
    EXPECT_NEAR(r.w / r.h, 17.8f / 10.0f, 1e-3f) << s.name;
    // The visible world holds the design area.
    const engine::WorldRect v = cam.visibleWorld();
    EXPECT_LE(v.left, -8.9f + 1e-4f) << s.name;
    EXPECT_GE(v.right, 8.9f - 1e-4f) << s.name;
    EXPECT_LE(v.bottom, -5.0f + 1e-4f) << s.name;
    EXPECT_GE(v.top, 5.0f - 1e-4f) << s.name;
  }
}

TEST(Camera, DesignCornersLandOnTheExpectedPixels) {
  // 16:9 at 1920 × 1080: 108 px a unit, 1922.4 px for the design width > 1920, so the
  // width decides: 1920 / 17.8 px a unit, and the height is letterboxed.
  const Camera wide(1920, 1080);
  EXPECT_NEAR(wide.pixelsPerUnit(), 1920.0f / 17.8f, 1e-3f);
  EXPECT_NEAR(wide.worldToPixel({-8.9f, 5}).x, 0, 1e-3f);
  EXPECT_NEAR(wide.worldToPixel({8.9f, -5}).x, 1920, 1e-2f);
  EXPECT_NEAR(wide.worldToPixel({0, 0}).y, 540, 1e-3f);
  // 19.5:9 at 2340 × 1080: the height decides, 108 px a unit, pillars at the sides.
  const Camera phone(2340, 1080);
  EXPECT_NEAR(phone.pixelsPerUnit(), 108, 1e-3f);
  EXPECT_NEAR(phone.worldToPixel({-8.9f, 5}).x, 1170 - 8.9f * 108, 1e-2f);
  EXPECT_NEAR(phone.worldToPixel({-8.9f, 5}).y, 0, 1e-3f);
  // y points up in the world and down on the screen.
  EXPECT_LT(phone.worldToPixel({0, 4}).y, phone.worldToPixel({0, -4}).y);
}

TEST(Camera, PointerPositionsMapBackExactly) {
  for (const Screen& s : kScreens) {
    const Camera cam(s.width, s.height);
    for (Vec2 p : {Vec2{0, 0}, Vec2{-8.9f, -5}, Vec2{8.9f, 5}, Vec2{3.25f, -1.5f}, Vec2{-12, 7}}) {
      const Vec2 back = cam.pixelToWorld(cam.worldToPixel(p));
      EXPECT_NEAR(back.x, p.x, 1e-4f) << s.name;
      EXPECT_NEAR(back.y, p.y, 1e-4f) << s.name;
    }
    // The drawable's centre is the world's origin; its corners lie outside the design area or on it.
    const Vec2 mid = cam.pixelToWorld({static_cast<float>(s.width) / 2, static_cast<float>(s.height) / 2});
    EXPECT_NEAR(mid.x, 0, 1e-5f) << s.name;
    EXPECT_NEAR(mid.y, 0, 1e-5f) << s.name;
  }
}

TEST(Camera, HighDpiWindowPointsReachTheSameWorldPoint) {
  // A 1170 × 540 window drawn at twice the pixels: a mouse event in window units must
  // land on the same world point as the drawable pixel beneath it.
  struct Case {
    const char* name;
    int windowW, windowH, drawableW, drawableH;
  };
  for (const Case& c :
       {Case{"2x", 1170, 540, 2340, 1080}, Case{"1.5x 4:3", 800, 600, 1200, 900}, Case{"1x", 1280, 720, 1280, 720}}) {
    const Camera cam(c.drawableW, c.drawableH);
    for (Vec2 world : {Vec2{0, 0}, Vec2{8.9f, 5}, Vec2{-4.5f, 2.25f}}) {
      const Vec2 pixel = cam.worldToPixel(world);
      const float k = static_cast<float>(c.drawableW) / static_cast<float>(c.windowW);
      const Vec2 windowPoint{pixel.x / k, pixel.y / k};
      const Vec2 back =
          cam.pixelToWorld(engine::windowToDrawable(windowPoint, c.windowW, c.windowH, c.drawableW, c.drawableH));
      EXPECT_NEAR(back.x, world.x, 1e-4f) << c.name;
      EXPECT_NEAR(back.y, world.y, 1e-4f) << c.name;
    }
  }
}

}  // namespace
