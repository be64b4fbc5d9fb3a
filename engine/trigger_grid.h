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
  using Pair = std::pair<std::uint32_t, std::uint32_t>;

  // Pairs (i, j), i < j, of shapes that overlap, in no particular order, each once.
  [[nodiscard]] static std::vector<Pair> overlaps(const std::vector<Shape>& shapes);
  // The same pairs, into a list this grid keeps (valid until the next call); the grid's
  // buffers are reused from call to call, so a frame allocates nothing once warm.
  const std::vector<Pair>& find(const std::vector<Shape>& shapes);
  // True when the two shapes overlap (touching edges count).
  [[nodiscard]] static bool overlap(const Shape& a, const Shape& b) noexcept;

 private:
  // A shape filed in the cell of its centre, with what the first test of a pair needs.
  struct Entry {
    Vec2 center;
    Vec2 half;
    std::uint32_t index;  // the shape's index, shifted left once, with the trigger flag
  };
  // The bounds of the centres of a level's shapes, and the sum of their larger half extents.
  struct Bounds {
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f, sum = 0;
    bool anyTrigger = false;
    void add(const Shape& s) noexcept;
  };
  void solve(const std::vector<Shape>& shapes, const Bounds& bounds);
  void bruteForce(const std::vector<Shape>& shapes);

  std::vector<std::uint32_t> ids_;    // the shapes of the level being solved
  std::vector<std::uint32_t> large_;  // those too large for its cells: the next level
  std::vector<std::uint32_t> cellOf_;
  std::vector<std::uint32_t> start_;  // first entry of each cell, and the end
  std::vector<Entry> entries_;        // cell by cell
  std::vector<Pair> pairs_;
};

}  // namespace engine
