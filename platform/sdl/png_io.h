// PNG files through libpng (png_files.cpp): the atlas pages are read with it, screenshots
// are written with it. The browser build links platform/web/browser_png_files.cpp instead,
// which refuses both: there the page decodes the pictures.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace desktop {

// Straight (not premultiplied) 8-bit RGBA, rows top to bottom.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// Reads any PNG as RGBA; the error text says why it cannot be read.
[[nodiscard]] std::variant<Image, std::string> readPng(const std::string& path);
// Writes an RGBA image; the error text says why it failed, or is empty on success.
[[nodiscard]] std::string writePng(const std::string& path, const Image& image);
// The image scaled down (by averaging whole boxes of pixels) to at most `maxWidth` wide.
[[nodiscard]] Image shrinkToWidth(const Image& image, int maxWidth);

}  // namespace desktop
