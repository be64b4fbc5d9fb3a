/*
 * Pictures stay in premultiplied floats while they are measured, cropped, resized and tinted, and
 * only to_straight_rgba8 divides the alpha out and rounds to bytes. blit_with_extrusion then works
 * on those byte images alone. The operations share no state: apply_tint and the blit change their
 * first argument in place, the others return new images or a rectangle. Opacity is judged the same
 * way at both ends, so what opaque_bounds counts as covered is what gets a non-zero alpha byte.
 */
#include "image.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace atlas {

namespace {

// One output pixel's contributions along one axis.
struct Tap {
  int index;
  float weight;
};

// Filter taps for resampling `src` pixels onto `dst` pixels along one axis.
std::vector<std::vector<Tap>> make_taps(int src, int dst) {
  // Each output pixel's weights add up to 1 apart from rounding, in both branches below, so a flat
  // area keeps its colour and alpha.
  std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(dst));
  const double scale = static_cast<double>(src) / static_cast<double>(dst);
  for (int i = 0; i < dst; ++i) {
    auto& list = taps[static_cast<std::size_t>(i)];
    if (scale >= 1.0) {
      // Box filter: each source pixel contributes by how much of it lies
      // inside the output pixel's footprint.
      const double lo = i * scale;
      // Shrinking 5 pixels to 2 gives scale 2.5. Output 0 spans 0 to 2.5 and takes pixels 0, 1 and
      // 2 with weights 0.4, 0.4 and 0.2; output 1 takes the other half of pixel 2.
      const double hi = (i + 1) * scale;
      const int first = static_cast<int>(std::floor(lo));
      // The upper edge is exclusive, hence the -1 after ceil. The min keeps rounding in `hi` from
      // reaching past the last source pixel.
      const int last = std::min(src - 1, static_cast<int>(std::ceil(hi)) - 1);
      for (int j = first; j <= last; ++j) {
        const double overlap = std::min(hi, j + 1.0) - std::max(lo, static_cast<double>(j));
        if (overlap > 0.0) list.push_back({j, static_cast<float>(overlap / scale)});
      }
    } else {
      // Bilinear between the two nearest source pixel centres.
      const double centre = (i + 0.5) * scale - 0.5;
      // Enlarging 2 pixels to 4 puts the centres at -0.25, 0.25, 0.75 and 1.25. The clamp pulls
      // the outer two onto pixels 0 and 1, so the border repeats the edge pixel instead of reading
      // outside; 0.25 becomes weights 0.75 and 0.25.
      const double clamped = std::clamp(centre, 0.0, static_cast<double>(src - 1));
      const int left = static_cast<int>(std::floor(clamped));
      const int right = std::min(src - 1, left + 1);
      const auto t = static_cast<float>(clamped - left);
      if (right == left || t == 0.0f) {
        list.push_back({left, 1.0f});
      } else {
        list.push_back({left, 1.0f - t});
        list.push_back({right, t});
      }
    }
  }
  return taps;
}

std::uint8_t to_byte(float value) {
  const float scaled = std::clamp(value, 0.0f, 1.0f) * 255.0f;
  // Rounds to nearest with halves going up, so 0.5 / 255 is the smallest coverage that gives 1.
  // The threshold in opaque_bounds relies on this.
  return static_cast<std::uint8_t>(std::lround(scaled));
}

}  // namespace

Rect opaque_bounds(const PremulImage& image) {
  int min_x = image.width, min_y = image.height, max_x = -1, max_y = -1;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // Coverage below half a step of 8-bit alpha would vanish on output.
      if (image.at(x, y)[3] * 255.0f >= 0.5f) {
        min_x = std::min(min_x, x);
        max_x = std::max(max_x, x);
        min_y = std::min(min_y, y);
        max_y = std::max(max_y, y);
      }
    }
  }
  // max_x is still -1 when no pixel passed the test, and the default Rect has zero size.
  if (max_x < 0) return {};
  return {min_x, min_y, max_x - min_x + 1, max_y - min_y + 1};
}

PremulImage crop(const PremulImage& image, Rect rect) {
  // Rows are copied by pointer without clipping, so the rectangle must lie inside the picture. The
  // empty Rect from opaque_bounds passes and yields a 0 x 0 image.
  assert(rect.x >= 0 && rect.y >= 0 && rect.x + rect.w <= image.width && rect.y + rect.h <= image.height);
  PremulImage out(rect.w, rect.h);
  for (int y = 0; y < rect.h; ++y) {
    std::copy_n(image.at(rect.x, rect.y + y), static_cast<std::size_t>(rect.w) * 4, out.at(0, y));
  }
  return out;
}

PremulImage resize(const PremulImage& image, int width, int height) {
  assert(width > 0 && height > 0 && image.width > 0 && image.height > 0);
  if (width == image.width && height == image.height) return image;

  // The axes are filtered independently, so one may shrink while the other grows. Each tap list is
  // built once and reused for every row or column.
  const auto x_taps = make_taps(image.width, width);
  const auto y_taps = make_taps(image.height, height);

  // Horizontal pass into a width x image.height buffer, then vertical.
  PremulImage wide(width, image.height);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < width; ++x) {
      float acc[4] = {0, 0, 0, 0};
      for (const Tap& tap : x_taps[static_cast<std::size_t>(x)]) {
        const float* p = image.at(tap.index, y);
        for (int c = 0; c < 4; ++c) acc[c] += p[c] * tap.weight;
      }
      std::copy_n(acc, 4, wide.at(x, y));
    }
  }
  PremulImage out(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      float acc[4] = {0, 0, 0, 0};
      for (const Tap& tap : y_taps[static_cast<std::size_t>(y)]) {
        // Tap indices refer to source rows, which works because `wide` still has the source
        // height.
        const float* p = wide.at(x, tap.index);
        for (int c = 0; c < 4; ++c) acc[c] += p[c] * tap.weight;
      }
      std::copy_n(acc, 4, out.at(x, y));
    }
  }
  return out;
}

void apply_tint(PremulImage& image, float r, float g, float b) {
  for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
    // Alpha stays untouched. A tint above 1 can lift a colour above its alpha; to_straight_rgba8
    // clamps the quotient back to 1.
    image.rgba[i + 0] *= r;
    image.rgba[i + 1] *= g;
    image.rgba[i + 2] *= b;
  }
}

Rgba8Image to_straight_rgba8(const PremulImage& image) {
  const int w = image.width;
  const int h = image.height;
  Rgba8Image out(w, h);
  // Colour of every pixel that will be visible, and which ones have one.
  std::vector<float> colour(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3, 0.0f);
  std::vector<std::uint8_t> known(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  auto index = [w](int x, int y) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
  };

  double sum[3] = {0, 0, 0};
  std::size_t visible = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float* p = image.at(x, y);
      const std::uint8_t alpha = to_byte(p[3]);
      out.at(x, y)[3] = alpha;
      // Skipping here also protects the division below: a non-zero alpha byte means p[3] is above
      // zero.
      if (alpha == 0) continue;
      const std::size_t i = index(x, y);
      known[i] = 1;
      ++visible;
      for (int c = 0; c < 3; ++c) {
        const float straight = std::clamp(p[c] / p[3], 0.0f, 1.0f);
        colour[i * 3 + static_cast<std::size_t>(c)] = straight;
        // Each visible pixel counts once in the mean, however faint it is.
        sum[c] += straight;
      }
    }
  }

  // Grow the known colours outwards into the transparent area, a ring at a
  // time, each new pixel taking the mean of its known 8-neighbours. A few
  // rings are all bilinear sampling can reach; anything further away gets
  // the picture's mean colour.
  constexpr int kBleedRings = 4;
  std::vector<std::size_t> ring;
  for (int pass = 0; pass < kBleedRings; ++pass) {
    ring.clear();
    // New colours wait here, three floats per entry of `ring`, until the scan ends. Writing them
    // at once would let later pixels of the same pass build on them and smear colour right and
    // down.
    std::vector<float> fresh;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (known[index(x, y)]) continue;
        float acc[3] = {0, 0, 0};
        int count = 0;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            const std::size_t n = index(nx, ny);
            if (!known[n]) continue;
            for (int c = 0; c < 3; ++c) acc[c] += colour[n * 3 + static_cast<std::size_t>(c)];
            ++count;
          }
        }
        if (count == 0) continue;
        ring.push_back(index(x, y));
        for (int c = 0; c < 3; ++c) fresh.push_back(acc[c] / static_cast<float>(count));
      }
    }
    // An empty ring means that everything is filled or nothing was visible, so further passes
    // would change nothing.
    if (ring.empty()) break;
    for (std::size_t k = 0; k < ring.size(); ++k) {
      known[ring[k]] = 1;
      for (std::size_t c = 0; c < 3; ++c) colour[ring[k] * 3 + c] = fresh[k * 3 + c];
    }
  }

  float mean[3] = {0, 0, 0};
  // With no visible pixel the mean stays black, and the division by zero is avoided.
  if (visible > 0) {
    for (int c = 0; c < 3; ++c) mean[c] = static_cast<float>(sum[c] / static_cast<double>(visible));
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::size_t i = index(x, y);
      std::uint8_t* o = out.at(x, y);
      for (std::size_t c = 0; c < 3; ++c) {
        // Only colour is written; the alpha stored in the first loop stays, so filled pixels
        // remain fully transparent.
        o[c] = to_byte(known[i] ? colour[i * 3 + c] : mean[c]);
      }
    }
  }
  return out;
}

void blit_with_extrusion(Rgba8Image& atlas, const Rgba8Image& sprite, int x, int y, int padding) {
  for (int dy = -padding; dy < sprite.height + padding; ++dy) {
    // Clamping the source position makes the border: with height 10 and padding 2, dy runs from -2
    // to 11, where -2 and -1 read row 0, and 10 and 11 read row 9. Corners repeat the corner
    // pixel.
    const int sy = std::clamp(dy, 0, sprite.height - 1);
    for (int dx = -padding; dx < sprite.width + padding; ++dx) {
      const int sx = std::clamp(dx, 0, sprite.width - 1);
      const int ax = x + dx, ay = y + dy;
      // (x, y) is the sprite's own corner, so the border starts `padding` pixels before it;
      // whatever falls outside the atlas is dropped.
      if (ax < 0 || ay < 0 || ax >= atlas.width || ay >= atlas.height) continue;
      std::copy_n(sprite.at(sx, sy), 4, atlas.at(ax, ay));
    }
  }
}

}  // namespace atlas
