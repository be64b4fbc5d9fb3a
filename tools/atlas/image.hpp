// Image types and the pixel operations the atlas needs: trimming, resampling,
// tinting, and turning premultiplied pictures into straight-alpha pixels that
// are safe to sample bilinearly.
#pragma once

#include <cstdint>
#include <vector>

namespace atlas {

// Premultiplied RGBA, one float per channel in 0..1. Pictures are kept in this
// form while they are resized so that transparent pixels don't darken edges.
struct PremulImage {
  int width = 0;
  int height = 0;
  std::vector<float> rgba;  // width * height * 4

  PremulImage() = default;
  PremulImage(int w, int h)
      : width(w), height(h), rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0.0f) {}

  float* at(int x, int y) {
    return &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
  }
  const float* at(int x, int y) const {
    return &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
  }
};

// Straight (not premultiplied) 8-bit RGBA, the form written to the PNG.
struct Rgba8Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  Rgba8Image() = default;
  Rgba8Image(int w, int h)
      : width(w), height(h), rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0) {}

  std::uint8_t* at(int x, int y) {
    return &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
  }
  const std::uint8_t* at(int x, int y) const {
    return &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
  }
};

struct Rect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool operator==(const Rect&) const = default;
};

// Smallest rectangle holding every pixel with any coverage. Empty (w == 0)
// for a fully transparent image.
Rect opaque_bounds(const PremulImage& image);

PremulImage crop(const PremulImage& image, Rect rect);

// Resamples to the given size. Shrinking averages the exact area each output
// pixel covers (box filter); enlarging interpolates bilinearly.
PremulImage resize(const PremulImage& image, int width, int height);

// Multiplies the colour channels by the tint (white leaves the picture as is).
void apply_tint(PremulImage& image, float r, float g, float b);

// Converts to straight 8-bit RGBA. Fully transparent pixels take the colour of
// the nearest visible pixels instead of black, so a bilinear sample that mixes
// them with the edge of the picture doesn't produce a dark fringe.
Rgba8Image to_straight_rgba8(const PremulImage& image);

// Copies `sprite` into `atlas` at (x, y) and repeats its outermost rows and
// columns `padding` pixels outwards, so sampling just past the edge of the
// rectangle returns the edge colour rather than a neighbour's pixels.
void blit_with_extrusion(Rgba8Image& atlas, const Rgba8Image& sprite, int x, int y, int padding);

}  // namespace atlas
