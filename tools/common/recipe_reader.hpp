// Helpers shared by the asset tools for reading JSON recipes with error
// messages that name the file and the place inside it, for example
//   content/art/sprites.json: sprites[4].emoji: no glyph for U+1F9FF
#pragma once

#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "synth/recipe_reader.h"

namespace tools {

// The reader itself is shared with the sound recipe (synth/recipe_reader.h).
using synth::parse_json;
using synth::RecipeError;
using synth::RecipeReader;

// Reads the whole file; throws RecipeError if it can't.
std::string read_text_file(const std::string& path);

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  bool operator==(const Rgb&) const = default;
};

// Parses "#RRGGBB"; returns nothing for anything else.
std::optional<Rgb> parse_hex_colour(std::string_view text);

}  // namespace tools
