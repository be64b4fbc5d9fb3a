// Numbers given on a command line (the desktop game's and game-sim's options): written
// plainly and within their range, or refused. A sign, an exponent, spaces, a hexadecimal
// prefix or a value beyond the range is an error, never a number wrapped or rounded
// into one.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// `text` as a whole number in [lo, hi], when it is decimal digits only.
[[nodiscard]] std::optional<std::uint64_t> parseWholeNumber(std::string_view text, std::uint64_t lo,
                                                            std::uint64_t hi) noexcept;
// `text` as a number in [lo, hi], when it is decimal digits with at most one point among them.
[[nodiscard]] std::optional<double> parseDecimal(std::string_view text, double lo, double hi) noexcept;

// --seed, in both programs: any whole number of 64 bits.
[[nodiscard]] std::optional<std::uint64_t> parseSeed(std::string_view text) noexcept;
inline constexpr const char* kSeedExpected = "--seed: expected a whole number from 0 to 18446744073709551615";

}  // namespace platform
