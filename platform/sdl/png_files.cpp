// PNG files read and written with libpng. The browser build has no PNG codec: it links
// platform/web/browser_png_files.cpp in place of this file (see platform/sdl/CMakeLists.txt).
#include <png.h>

#include <cstring>

#include "engine/read_file.h"
#include "platform/sdl/png_io.h"

namespace desktop {

std::variant<Image, std::string> readPng(const std::string& path) {
  // Read whole through the one file reader (a regular file, under the page limit), then
  // decoded from memory.
  engine::ReadError error;
  const std::optional<std::string> bytes = engine::readFile(path, engine::readLimit::kAtlasPage, &error);
  if (!bytes) return "cannot be read (" + error.reason + ")";
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes->data(), bytes->size())) return std::string(png.message);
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
  // libpng gets only a pointer and would read width × height × 4 bytes whatever the vector holds:
  // a 2 × 2 image needs exactly 16.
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
    // Never empty on failure, as an empty text means success.
    return why.empty() ? "cannot be written" : why;
  }
  return {};
}
}  // namespace desktop
