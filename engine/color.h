// An RGBA colour, parsed from "#RRGGBB" or "#RRGGBBAA".
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

struct Color {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  friend bool operator==(const Color&, const Color&) = default;
};

// Parses "#RRGGBB" or "#RRGGBBAA"; nullopt for anything else.
[[nodiscard]] std::optional<Color> parseColor(std::string_view text) noexcept;

}  // namespace engine
