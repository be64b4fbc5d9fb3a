/*
 * Turns option text into numbers by pairing a check of its characters with a library conversion,
 * then holding the value against inclusive bounds; any failure gives an empty optional.
 */
#include "platform/common/option_numbers.h"

#include <charconv>
#include <cstdlib>
#include <limits>
#include <string>

namespace platform {

namespace {

bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<std::uint64_t> parseWholeNumber(std::string_view text, std::uint64_t lo, std::uint64_t hi) noexcept {
  if (text.empty() || !isDigit(text.front())) return std::nullopt;  // from_chars would take a '-'
  std::uint64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Conversion stops at the first non-digit, so "12x" yields 12 with end short of the text's end
  // and is refused; a value past 64 bits is caught through ec.
  if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return std::nullopt;
  return v;
}

std::optional<double> parseDecimal(std::string_view text, double lo, double hi) noexcept {
  // Checked by hand first: strtod also reads signs, exponents, "inf" and hexadecimal.
  if (text.empty() || text.size() > 64) return std::nullopt;
  int digits = 0, points = 0;
  for (const char c : text) {
    if (isDigit(c))
      ++digits;
    else if (c == '.')
      ++points;
    else
      return std::nullopt;
  }
  // "5." and ".5" pass, while "." has no digit to convert.
  if (digits == 0 || points > 1) return std::nullopt;
  // strtod needs a terminating null, which a string_view does not promise.
  const std::string copy(text);
  const double v = std::strtod(copy.c_str(), nullptr);
  if (!(v >= lo && v <= hi)) return std::nullopt;
  return v;
}

std::optional<std::uint64_t> parseSeed(std::string_view text) noexcept {
  return parseWholeNumber(text, 0, std::numeric_limits<std::uint64_t>::max());
}

}  // namespace platform
