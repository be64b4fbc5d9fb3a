// The sprite atlas the build writes: atlas.png (the pictures) and atlas.json (where each
// named picture sits). A missing or damaged file is one clear message (file and
// reason), never a crash.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "platform/sdl/png_io.h"

namespace desktop {

// One picture's place on the sheet, pixels from the top-left.
struct AtlasSprite {
  int x = 0, y = 0, w = 0, h = 0;
  [[nodiscard]] float aspect() const noexcept { return static_cast<float>(w) / static_cast<float>(h); }
};

struct AtlasIndex {
  int width = 0;
  int height = 0;
  std::map<std::string, AtlasSprite, std::less<>> sprites;
  [[nodiscard]] const AtlasSprite* find(std::string_view name) const noexcept {
    auto it = sprites.find(name);
    return it == sprites.end() ? nullptr : &it->second;
  }
};

struct Atlas {
  AtlasIndex index;
  Image image;
};

struct AtlasError {
  std::string message;  // "<file>: <reason>"
};

// Parses atlas.json's text; `file` names it in messages. Every sprite must lie on the sheet.
[[nodiscard]] std::variant<AtlasIndex, AtlasError> parseAtlasIndex(std::string_view text, const std::string& file);
// Reads <folder>/atlas.json and <folder>/atlas.png and checks that they belong together.
[[nodiscard]] std::variant<Atlas, AtlasError> loadAtlas(const std::string& folder);

}  // namespace desktop
