/*
 * Checks the rectangle packer for padding, sheet size, failure and repeatability. pack_rects takes
 * sizes, a padding and a largest side, and gives either a sheet with one rectangle per size, in
 * input order, or nothing. The rectangles exclude their padding, so the tests add it back when
 * they check edges and gaps.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "pack.hpp"

namespace atlas {
namespace {

// True when the two are less than gap apart on both axes. The tests are strict, so a distance of
// exactly gap is allowed: with a.x = 0, a.w = 10 and gap 4, b.x = 14 is clear.
bool overlap(const Rect& a, const Rect& b, int gap) {
  return a.x < b.x + b.w + gap && b.x < a.x + a.w + gap && a.y < b.y + b.h + gap && b.y < a.y + a.h + gap;
}

std::vector<Size> mixed_sizes(std::uint32_t seed, int count) {
  std::vector<Size> sizes;
  for (int i = 0; i < count; ++i) {
    // Unsigned overflow wraps by definition, so a seed gives the same sizes everywhere. The shift
    // skips the lowest bits, which repeat quickly in this kind of generator.
    seed = seed * 1664525u + 1013904223u;
    const int w = 8 + static_cast<int>((seed >> 8) % 150);
    seed = seed * 1664525u + 1013904223u;
    const int h = 8 + static_cast<int>((seed >> 8) % 130);
    sizes.push_back({w, h});
  }
  return sizes;
}

TEST(AtlasPack, RectanglesKeepTheirPaddingApartAndStayInside) {
  constexpr int kPadding = 2;
  for (std::uint32_t seed : {1u, 7u, 42u, 1234u}) {
    const std::vector<Size> sizes = mixed_sizes(seed, 120);
    const auto packing = pack_rects(sizes, kPadding, 2048);
    ASSERT_TRUE(packing) << seed;
    ASSERT_EQ(packing->rects.size(), sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      const Rect& r = packing->rects[i];
      EXPECT_EQ(r.w, sizes[i].w);
      EXPECT_EQ(r.h, sizes[i].h);
      EXPECT_GE(r.x, kPadding);
      EXPECT_GE(r.y, kPadding);
      EXPECT_LE(r.x + r.w + kPadding, packing->width);
      EXPECT_LE(r.y + r.h + kPadding, packing->height);
      for (std::size_t j = 0; j < i; ++j) {
        // Each rectangle owns its padding, so neighbours are two paddings apart and never share
        // one.
        EXPECT_FALSE(overlap(r, packing->rects[j], 2 * kPadding)) << "seed " << seed << ": " << i << " and " << j;
      }
    }
  }
}

TEST(AtlasPack, PicksTheSmallestPowerOfTwoSheet) {
  struct Case {
    std::vector<Size> sizes;
    int width, height;
  };
  // Padding counts on both sides: 60 + 4 fills 64 exactly, and four cells of 124 + 4 fill 256 by
  // 256. The 300 wide sprite needs a width of 512, which forces the height to 256 although it is
  // only 24 high with padding.
  const Case cases[] = {
      {{{60, 60}}, 64, 64},
      {{{61, 60}}, 128, 64},  // 61 + 2 * 2 padding > 64
      {{{60, 60}, {60, 60}}, 128, 64},
      {{{60, 60}, {60, 60}, {60, 60}}, 128, 128},
      {{{300, 20}}, 512, 256},  // width may be at most twice the height
      {{{124, 124}, {124, 124}, {124, 124}, {124, 124}}, 256, 256},
  };
  for (const Case& c : cases) {
    const auto packing = pack_rects(c.sizes, 2, 2048);
    ASSERT_TRUE(packing);
    EXPECT_EQ(packing->width, c.width) << c.sizes.size() << " sprites, first " << c.sizes[0].w;
    EXPECT_EQ(packing->height, c.height) << c.sizes.size() << " sprites, first " << c.sizes[0].w;
  }
}

TEST(AtlasPack, GivesUpWhenTheLargestSheetIsTooSmall) {
  EXPECT_FALSE(pack_rects({{2048, 10}}, 2, 2048));  // padding makes it 2052 wide
  // Each cell is 128 wide with its padding, so a 2048 sheet holds 16 * 16 = 256 of them and 300
  // can't fit.
  EXPECT_FALSE(pack_rects(std::vector<Size>(300, Size{124, 124}), 2, 2048));
  EXPECT_TRUE(pack_rects(std::vector<Size>(256, Size{124, 124}), 2, 2048));  // exactly 16 x 16 cells
}

TEST(AtlasPack, SameInputGivesSamePlacement) {
  const std::vector<Size> sizes = mixed_sizes(99, 80);
  const auto a = pack_rects(sizes, 2, 2048);
  const auto b = pack_rects(sizes, 2, 2048);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->rects, b->rects);
}

}  // namespace
}  // namespace atlas
