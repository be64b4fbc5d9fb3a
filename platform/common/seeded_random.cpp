/*
 * Draws integers from a seeded sequence; every draw advances the shared state, so an extra one
 * shifts all later results.
 */
#include "platform/common/seeded_random.h"

namespace platform {

std::uint64_t SeededRandom::next() noexcept {
  // splitmix64
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

int SeededRandom::range(int lo, int hi) {
  // An empty range returns lo without advancing the sequence.
  if (hi <= lo) return lo;
  // Widened first, since hi - lo can overflow int. hi is exclusive: range(2, 5) has span 3 and
  // gives 2, 3 or 4.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
  // Rejection keeps the draw uniform.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t r;
  do r = next();
  while (r >= limit);
  return static_cast<int>(lo + static_cast<std::int64_t>(r % span));
}

}  // namespace platform
