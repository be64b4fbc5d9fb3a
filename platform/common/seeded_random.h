// The game's random numbers: a small, fast generator whose sequence is the same on every
// platform for the same seed, so that a seeded run plays the same everywhere.
#pragma once

#include <cstdint>

#include "engine/services.h"

namespace platform {

class SeededRandom final : public engine::RandomSource {
 public:
  explicit SeededRandom(std::uint64_t seed = 1) : state_(seed) {}
  int range(int lo, int hi) override;
  // The next raw 64 bits of the sequence.
  [[nodiscard]] std::uint64_t next() noexcept;

 private:
  std::uint64_t state_;
};

}  // namespace platform
