// Finds the overlapping pairs among boxes and circles (at least one of each pair a
// trigger) with a uniform grid, so the cost grows with the number of shapes, not its square.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/math.h"

namespace engine {

class TriggerGrid {
 public:
  struct Shape {
    Vec2 center;
    Vec2 half;  // half extents; for a circle both are the radius
    bool circle = false;
    bool trigger = false;
  };
  // Pairs (i, j), i < j, of shapes that overlap, in no particular order, each once.
  [[nodiscard]] static std::vector<std::pair<std::uint32_t, std::uint32_t>> overlaps(const std::vector<Shape>& shapes);
  // True when the two shapes overlap (touching edges count).
  [[nodiscard]] static bool overlap(const Shape& a, const Shape& b) noexcept;
};

}  // namespace engine
