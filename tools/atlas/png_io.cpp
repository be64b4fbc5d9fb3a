#include "png_io.hpp"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <stdexcept>

namespace atlas {

namespace {

// Borrows the caller's vector; libpng carries a pointer to this as its io pointer.
struct Sink {
  std::vector<std::uint8_t>* bytes;
};

// libpng calls this repeatedly as output becomes ready, so each block is added at the end.
extern "C" void append_bytes(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  sink->bytes->insert(sink->bytes->end(), data, data + length);
}

// Nothing is buffered here. A null flush callback would select libpng's default, which takes the
// io pointer for a FILE*.
extern "C" void no_flush(png_structp) {}

// libpng reports errors by longjmp, so everything here is plain data that is
// safe to jump over; the caller owns the buffers.
bool encode_rows(const Rgba8Image* image, png_bytep* rows, Sink* sink) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, sink, append_bytes, no_flush);
  png_set_compression_level(png, 9);
  // Rows unfiltered: the pages' wide flat and transparent runs compress as well without
  // (7 % smaller over the game's pages), and undoing the Paeth filter was half of
  // decoding a page, which the first frame waits for.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image->width), static_cast<png_uint_32>(image->height), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::vector<std::uint8_t> encode_png(const Rgba8Image& image) {
  if (image.width <= 0 || image.height <= 0) throw std::runtime_error("cannot encode an empty image");
  std::vector<std::uint8_t> pixels = image.rgba;  // libpng wants non-const rows
  std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
  // These pointers lead into `pixels`, which must not be resized until encoding is done.
  for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = pixels.data() + y * static_cast<std::size_t>(image.width) * 4;
  std::vector<std::uint8_t> bytes;
  Sink sink{&bytes};
  if (!encode_rows(&image, rows.data(), &sink)) throw std::runtime_error("PNG encoding failed");
  return bytes;
}

Rgba8Image decode_png(const std::vector<std::uint8_t>& bytes) {
  png_image reader;
  // libpng expects a zeroed struct with the version set before reading begins.
  std::memset(&reader, 0, sizeof reader);
  reader.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&reader, bytes.data(), bytes.size())) {
    throw std::runtime_error(std::string("not a readable PNG: ") + reader.message);
  }
  // Asks for 8-bit RGBA whatever the file stores, which matches the four bytes per pixel allocated
  // next.
  reader.format = PNG_FORMAT_RGBA;
  Rgba8Image image(static_cast<int>(reader.width), static_cast<int>(reader.height));
  // A row stride of 0 means tightly packed rows, as Rgba8Image keeps them.
  if (!png_image_finish_read(&reader, nullptr, image.rgba.data(), 0, nullptr)) {
    std::string message = reader.message;
    png_image_free(&reader);
    throw std::runtime_error("PNG decoding failed: " + message);
  }
  return image;
}

}  // namespace atlas
