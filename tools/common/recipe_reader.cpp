/*
 * Reads whole files for the tools and turns #RRGGBB texts into colours, throwing for the first and
 * returning an empty optional for the second.
 */
#include "recipe_reader.hpp"

#include <cmath>
#include <fstream>
#include <sstream>

namespace tools {

std::string read_text_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw RecipeError(path + ": cannot open file");
  std::ostringstream buffer;
  buffer << in.rdbuf();
  // An empty file is no error: it sets the failbit of `buffer`, not the badbit of `in`.
  if (in.bad()) throw RecipeError(path + ": cannot read file");
  return buffer.str();
}

std::optional<Rgb> parse_hex_colour(std::string_view text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::uint8_t channels[3] = {};
  for (std::size_t i = 0; i < 3; ++i) {
    const int hi = digit(text[1 + 2 * i]);
    const int lo = digit(text[2 + 2 * i]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // For "#FFD0D0" the second channel is D0, 13 * 16 + 0 = 208.
    channels[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return Rgb{channels[0], channels[1], channels[2]};
}

}  // namespace tools
