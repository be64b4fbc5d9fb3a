// A look at a PNG file's structure without decoding it: the signature, the header chunk
// first, and every chunk whole up to the end chunk. The atlas's pages are decoded only
// when first drawn; this tells at start a page that is cut short, is not a PNG at all
// or is of another size, with a reason a person can act on.
#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace desktop {

struct PngSize {
  int width = 0;
  int height = 0;
};

// The picture's size from its header, or why the bytes are not a whole PNG file.
[[nodiscard]] std::variant<PngSize, std::string> pngStructure(std::string_view bytes);

// The same for the file at `path`; a file that cannot be read gives the system's reason
// ("not found", "is a folder").
[[nodiscard]] std::variant<PngSize, std::string> pngFileStructure(const std::string& path);

}  // namespace desktop
