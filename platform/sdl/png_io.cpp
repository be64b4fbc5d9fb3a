#include "platform/sdl/png_io.h"

#ifndef __EMSCRIPTEN__
#include <png.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

namespace desktop {

#ifdef __EMSCRIPTEN__
// The browser build has no PNG codec: the page decodes the atlas pages, and screenshots
// are the browser's business.
std::variant<Image, std::string> readPng(const std::string& /*path*/) {
  return std::string("PNG files are not read in the browser");
}
std::string writePng(const std::string& /*path*/, const Image& /*image*/) {
  return "PNG files are not written in the browser";
}
#else
std::variant<Image, std::string> readPng(const std::string& path) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return std::string(png.message);
  png.format = PNG_FORMAT_RGBA;
  if (png.width == 0 || png.height == 0 || png.width > 16384 || png.height > 16384) {
    png_image_free(&png);
    return std::string("image size out of range");
  }
  Image out;
  out.width = static_cast<int>(png.width);
  out.height = static_cast<int>(png.height);
  out.rgba.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, out.rgba.data(), 0, nullptr)) {
    std::string why = png.message;
    png_image_free(&png);
    return why;
  }
  return out;
}

std::string writePng(const std::string& path, const Image& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
    return "the image is empty or its size does not match its pixels";
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0, nullptr)) {
    std::string why = png.message;
    png_image_free(&png);
    return why.empty() ? "cannot be written" : why;
  }
  return {};
}
#endif

Image shrinkToWidth(const Image& image, int maxWidth) {
  if (maxWidth <= 0 || image.width <= maxWidth) return image;
  const double k = static_cast<double>(image.width) / maxWidth;
  Image out;
  out.width = maxWidth;
  out.height = std::max(1, static_cast<int>(std::lround(image.height / k)));
  out.rgba.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
  auto at = [](const Image& im, int x, int y) {
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(im.width) + static_cast<std::size_t>(x)) * 4;
  };
  // The source box of output pixel i along an axis of `size` source pixels.
  auto span = [k](int i, int size) {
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
