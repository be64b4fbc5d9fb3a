/*
 * Shrinks a picture by giving each output pixel the plain mean of a box of source pixels, with
 * each channel, alpha included, averaged by itself. One factor serves both axes, which keeps the
 * proportions up to rounding.
 */
#include "platform/sdl/png_io.h"

#include <algorithm>
#include <cmath>

namespace desktop {

Image shrinkToWidth(const Image& image, int maxWidth) {
  if (maxWidth <= 0 || image.width <= maxWidth) return image;
  const double k = static_cast<double>(image.width) / maxWidth;
  Image out;
  out.width = maxWidth;
  // A very wide, flat picture still keeps one row.
  out.height = std::max(1, static_cast<int>(std::lround(image.height / k)));
  out.rgba.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
  auto at = [](const Image& im, int x, int y) {
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(im.width) + static_cast<std::size_t>(x)) * 4;
  };
  // The source box of output pixel i along an axis of `size` source pixels.
  auto span = [k](int i, int size) {
    // Boxes meet without gaps: 5 pixels to 2 gives k = 2.5 and the spans 0–2 and 2–5, ends
    // excluded. Each holds at least one pixel, so the division by `n` is never by zero.
    const int lo = std::min(size - 1, static_cast<int>(i * k));
    return std::make_pair(lo, std::min(size, std::max(lo + 1, static_cast<int>((i + 1) * k))));
  };
  for (int y = 0; y < out.height; ++y) {
    const auto [y0, y1] = span(y, image.height);
    for (int x = 0; x < out.width; ++x) {
      const auto [x0, x1] = span(x, image.width);
      double sum[4] = {0, 0, 0, 0};
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx)
          for (std::size_t c = 0; c < 4; ++c) sum[c] += image.rgba[at(image, sx, sy) + c];
      const double n = static_cast<double>((y1 - y0) * (x1 - x0));
      for (std::size_t c = 0; c < 4; ++c)
        out.rgba[at(out, x, y) + c] = static_cast<std::uint8_t>(std::lround(sum[c] / n));
    }
  }
  return out;
}

}  // namespace desktop
