/*
 * Checks resizing, visible bounds, tinting, conversion to 8 bits and copying with repeated edges.
 * The float images hold colour already multiplied by alpha; to_straight_rgba8 divides it out
 * again, so several tests run their result through it before checking colours. Tests that set only
 * a few pixels rely on a new image being fully transparent.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "image.hpp"

namespace atlas {
namespace {

PremulImage solid(int w, int h, float r, float g, float b, float a) {
  PremulImage image(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float* p = image.at(x, y);
      p[0] = r * a;
      p[1] = g * a;
      p[2] = b * a;
      p[3] = a;
    }
  }
  return image;
}

TEST(AtlasImage, ShrinkingKeepsAFlatColourExactly) {
  const PremulImage src = solid(136, 128, 0.2f, 0.6f, 0.9f, 1.0f);
  // Neither ratio is whole (about 1.4 across, 3.2 down), so output pixels take fractions of source
  // pixels. The colour stays flat only if each pixel's weights add up to one.
  const PremulImage out = resize(src, 97, 40);
  ASSERT_EQ(out.width, 97);
  ASSERT_EQ(out.height, 40);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      EXPECT_NEAR(out.at(x, y)[1], 0.6f, 1e-5f);
      EXPECT_NEAR(out.at(x, y)[3], 1.0f, 1e-5f);
    }
  }
}

TEST(AtlasImage, ShrinkingAveragesTheAreaEachOutputPixelCovers) {
  // Three source pixels onto two: the first output pixel covers source
  // pixels 0 and half of 1, the second the other half of 1 and all of 2.
  struct Case {
    float src[3];
    float expected[2];
  };
  // An output pixel covers 1.5 source pixels, so the whole one weighs 1 / 1.5 = 2/3 and the half
  // one 0.5 / 1.5 = 1/3. The first three cases read off single weights; the last checks their sum.
  const Case cases[] = {
      {{1, 0, 0}, {2.0f / 3, 0}},
      {{0, 1, 0}, {1.0f / 3, 1.0f / 3}},
      {{0, 0, 1}, {0, 2.0f / 3}},
      {{1, 1, 1}, {1, 1}},
  };
  for (const Case& c : cases) {
    PremulImage src(3, 1);
    for (int x = 0; x < 3; ++x) src.at(x, 0)[3] = c.src[x];
    const PremulImage out = resize(src, 2, 1);
    EXPECT_NEAR(out.at(0, 0)[3], c.expected[0], 1e-5f);
    EXPECT_NEAR(out.at(1, 0)[3], c.expected[1], 1e-5f);
  }
}

TEST(AtlasImage, TransparentNeighboursDoNotDarkenEdgeColours) {
  // Opaque red beside fully transparent pixels: averaging premultiplied
  // values keeps the colour pure red at half coverage; averaging straight
  // colours with the black of transparent pixels would give dark red.
  PremulImage src(2, 2);
  for (int y = 0; y < 2; ++y) {
    float* p = src.at(0, y);
    p[0] = 1;
    p[3] = 1;
  }
  const Rgba8Image out = to_straight_rgba8(resize(src, 1, 1));
  const std::uint8_t* p = out.at(0, 0);
  // The resized pixel holds red 0.5 at alpha 0.5, and dividing gives full red. The alpha, 0.5 *
  // 255 = 127.5, rounds up to 128.
  EXPECT_EQ(p[0], 255);
  EXPECT_EQ(p[1], 0);
  EXPECT_EQ(p[3], 128);
}

TEST(AtlasImage, EnlargingInterpolatesBetweenPixelCentres) {
  PremulImage src(2, 1);
  src.at(0, 0)[3] = 0.0f;
  src.at(1, 0)[3] = 1.0f;
  const PremulImage out = resize(src, 4, 1);
  // Output centres at source x = -0.25, 0.25, 0.75, 1.25.
  const float expected[] = {0.0f, 0.25f, 0.75f, 1.0f};
  // The outer two centres lie beyond the first and last source centres and take the edge value
  // instead of extrapolating.
  for (int x = 0; x < 4; ++x) EXPECT_NEAR(out.at(x, 0)[3], expected[x], 1e-5f) << x;
}

TEST(AtlasImage, OpaqueBoundsFindsTheVisibleArea) {
  PremulImage image(10, 8);
  image.at(3, 2)[3] = 0.5f;
  image.at(6, 5)[3] = 1.0f;
  image.at(9, 7)[3] = 0.0001f;  // too faint to survive 8-bit output
  // Columns 3 to 6 and rows 2 to 5 are counted with both ends, giving 4 by 4.
  EXPECT_EQ(opaque_bounds(image), (Rect{3, 2, 4, 4}));
  // A width of zero is the sign that nothing is visible.
  EXPECT_EQ(opaque_bounds(PremulImage(4, 4)).w, 0);
}

TEST(AtlasImage, TransparentPixelsTakeTheColourOfTheirNeighbours) {
  PremulImage src(5, 1);
  float* p = src.at(2, 0);
  p[1] = 0.5f;  // green at half coverage
  p[3] = 0.5f;
  const Rgba8Image out = to_straight_rgba8(src);
  // The colour has to reach pixels two steps away, not just direct neighbours, while their alpha
  // stays 0. Smooth sampling at a sprite's edge would otherwise mix in black.
  for (int x = 0; x < 5; ++x) {
    EXPECT_EQ(out.at(x, 0)[0], 0) << x;
    EXPECT_EQ(out.at(x, 0)[1], 255) << x;
    EXPECT_EQ(out.at(x, 0)[3], x == 2 ? 128 : 0) << x;
  }
}

TEST(AtlasImage, TintMultipliesColour) {
  PremulImage image = solid(1, 1, 1.0f, 0.5f, 1.0f, 0.5f);
  apply_tint(image, 1.0f, 0.5f, 0.0f);
  const Rgba8Image out = to_straight_rgba8(image);
  EXPECT_EQ(out.at(0, 0)[0], 255);
  // Straight green 0.5 times tint 0.5 is 0.25, and 0.25 * 255 = 63.75 rounds to 64. The tint
  // leaves alpha alone.
  EXPECT_EQ(out.at(0, 0)[1], 64);
  EXPECT_EQ(out.at(0, 0)[2], 0);
  EXPECT_EQ(out.at(0, 0)[3], 128);
}

TEST(AtlasImage, ExtrusionRepeatsEdgePixelsIntoThePadding) {
  Rgba8Image sprite(2, 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) {
      std::uint8_t* p = sprite.at(x, y);
      // Red encodes the column and green the row, so each sheet pixel tells which sprite pixel it
      // came from.
      p[0] = static_cast<std::uint8_t>(10 + x);
      p[1] = static_cast<std::uint8_t>(20 + y);
      p[3] = 255;
    }
  }
  Rgba8Image sheet(10, 10);
  // The position 4, 4 is that of the sprite itself; the 2 pixels of padding go around it, filling
  // 2 to 7 both ways.
  blit_with_extrusion(sheet, sprite, 4, 4, 2);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) {
      const std::uint8_t* p = sheet.at(x, y);
      const bool inside = x >= 2 && x < 8 && y >= 2 && y < 8;
      if (!inside) {
        EXPECT_EQ(p[3], 0) << "written outside the padding at " << x << "," << y;
        continue;
      }
      EXPECT_EQ(p[0], x < 5 ? 10 : 11) << x << "," << y;
      EXPECT_EQ(p[1], y < 5 ? 20 : 21) << x << "," << y;
      EXPECT_EQ(p[3], 255);
    }
  }
}

}  // namespace
}  // namespace atlas
