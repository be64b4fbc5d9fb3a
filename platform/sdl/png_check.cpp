/*
 * Walks a PNG's chunks from the signature to IEND by their lengths alone, taking the size from the
 * header on the way. Check sums are stepped over, not compared, and bytes after IEND are ignored.
 */
#include "platform/sdl/png_check.h"

#include <cstdint>

#include "engine/read_file.h"

namespace desktop {

namespace {

constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);

std::uint32_t bigEndian(std::string_view bytes, std::size_t at) {
  std::uint32_t v = 0;
  // Without the cast, a byte from 0x80 up could be sign-extended where char is signed and
  // overwrite the higher bytes.
  for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

}  // namespace

std::variant<PngSize, std::string> pngStructure(std::string_view bytes) {
  if (bytes.empty()) return std::string("the file is empty, not a PNG picture");
  if (bytes.substr(0, kSignature.size()) != kSignature) return std::string("not a PNG picture (no PNG signature)");
  PngSize size;
  std::size_t at = kSignature.size();
  for (bool first = true;; first = false) {
    // Each chunk: its length, its type, that many bytes, a check sum.
    if (bytes.size() - at < 8)
      return "cut short: it ends at byte " + std::to_string(bytes.size()) + ", before the end of the picture";
    const std::uint32_t length = bigEndian(bytes, at);
    const std::string_view type = bytes.substr(at + 4, 4);
    if (length > 0x7fffffffu) return "not a PNG picture (a chunk at byte " + std::to_string(at) + " is too long)";
    if (first && (type != "IHDR" || length != 13))
      return std::string("not a PNG picture (it does not begin with its header)");
    // The 4 is the check sum after the data. The 8 were proved present above.
    if (bytes.size() - at - 8 < static_cast<std::size_t>(length) + 4)
      return "cut short: it ends at byte " + std::to_string(bytes.size()) + ", inside its " + std::string(type) +
             " chunk";
    if (first) {
      const std::uint32_t w = bigEndian(bytes, at + 8), h = bigEndian(bytes, at + 12);
      if (w == 0 || h == 0 || w > 16384 || h > 16384)
        return "the picture's size " + std::to_string(w) + "x" + std::to_string(h) + " is out of range";
      size = {static_cast<int>(w), static_cast<int>(h)};
    }
    // The header chunk starts at 8 and holds 13 bytes, so the next one starts at 8 + 8 + 13 + 4 =
    // 33.
    at += 8 + static_cast<std::size_t>(length) + 4;
    if (type == "IEND") return size;
  }
}

std::variant<PngSize, std::string> pngFileStructure(const std::string& path) {
  engine::ReadError error;
  const std::optional<std::string> bytes = engine::readFile(path, engine::readLimit::kAtlasPage, &error);
  if (!bytes) return "cannot be read (" + error.reason + ")";
  return pngStructure(*bytes);
}

}  // namespace desktop
