// Finds the overlapping pairs among boxes and circles (at least one of each pair a
// trigger) with a uniform grid, so the cost grows with the number of shapes, not its square.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/components.h"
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

  // The same, into lists this grid keeps and reuses from call to call (so that a frame
  // allocates nothing once warm), for `count` candidates: shapeOf(k, shape) fills in the
  // shape of candidate k and says whether it takes part; the shapes that do are numbered
  // in turn from 0. The pairs stay valid until the next call.
  template <class ShapeOf>
  const std::vector<Pair>& find(std::size_t count, ShapeOf&& shapeOf);
  // The same with every one of `shapes` taking part.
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
  // Shape indices keep one bit free for the trigger flag.
  static constexpr std::size_t kMaxShapes = std::size_t{1} << 31;
  // Shapes far outside any scene, huge or not finite (a runaway position) are left out
  // rather than stretching the grid over them. The comparisons are false for NaN.
  static bool placeable(const Shape& s) noexcept {
    return std::fabs(s.center.x) < 1e6f && std::fabs(s.center.y) < 1e6f && s.half.x < 1e4f && s.half.y < 1e4f &&
           s.half.x > -1e4f && s.half.y > -1e4f;
  }
  // The bounds of the centres of a level's shapes, and the sum of their larger half extents.
  // Kept in a local while a pass fills it, so that its fields stay in registers.
  struct Bounds {
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f, sum = 0;
    bool anyTrigger = false;
    void add(const Shape& s) noexcept {
      minX = std::min(minX, s.center.x);
      minY = std::min(minY, s.center.y);
      maxX = std::max(maxX, s.center.x);
      maxY = std::max(maxY, s.center.y);
      sum += std::max(s.half.x, s.half.y);
      anyTrigger = anyTrigger || s.trigger;
    }
  };
  // What one pass over the shapes as they are made learns: the bounds of all of them, and
  // enough to tell whether every one can be placed (then a sum of all their numbers is
  // finite, and the bounds of the centres and of the half extents are in range).
  struct Scan {
    float minX, minY, maxX, maxY, sum;
    float lowHalf, highHalf, check;
    bool anyTrigger;
  };
  // Finds the pairs among shapes_, which `scan` has seen.
  const std::vector<Pair>& findScanned(const Scan& scan);
  // Finds the pairs of the `n` shapes `ids` names (null: the first n, in turn) with one
  // another, and leaves those too large for its cells in large_.
  void solve(const Bounds& bounds, const std::uint32_t* ids, std::size_t n);
  // The same by testing every pair (all of them found).
  void bruteForce(const std::uint32_t* ids, std::size_t n);

  std::vector<Shape> shapes_;         // as made
  std::vector<std::uint32_t> ids_;    // the shapes of a level after the first, or all usable ones
  std::vector<std::uint32_t> large_;  // those too large for its cells: the next level
  std::vector<std::uint32_t> cellOf_;
  std::vector<std::uint32_t> start_;      // first entry of each cell, and the end
  std::vector<Entry> entries_;            // cell by cell
  std::vector<std::uint32_t> searchers_;  // the places of the filed triggers in entries_
  std::vector<std::uint32_t> hits_;       // a search's candidates that pass its first tests
  std::vector<Pair> pairs_;
};

template <class ShapeOf>
const std::vector<TriggerGrid::Pair>& TriggerGrid::find(std::size_t count, ShapeOf&& shapeOf) {
  // Written in place through a plain pointer; the scan is made in locals, which stay in
  // registers.
  if (shapes_.size() < count) shapes_.resize(count);
  Shape* out = shapes_.data();
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f, sum = 0, lowHalf = 0, highHalf = 0, check = 0;
  bool anyTrigger = false;
  std::size_t taken = 0;
  for (std::size_t k = 0; k < count; ++k) {
    Shape& s = out[taken];
    if (!shapeOf(k, s)) continue;
    ++taken;
    minX = std::min(minX, s.center.x);
    minY = std::min(minY, s.center.y);
    maxX = std::max(maxX, s.center.x);
    maxY = std::max(maxY, s.center.y);
    const float larger = std::max(s.half.x, s.half.y);
    sum += larger;
    highHalf = std::max(highHalf, larger);
    lowHalf = std::min(lowHalf, std::min(s.half.x, s.half.y));
    check += (s.center.x + s.center.y) + (s.half.x + s.half.y);
    anyTrigger = anyTrigger || s.trigger;
  }
  shapes_.resize(taken);
  const Scan scan{minX, minY, maxX, maxY, sum, lowHalf, highHalf, check, anyTrigger};
  return findScanned(scan);
}

// The shape of `collider` with its object standing at `at` (x-y).
[[nodiscard]] inline TriggerGrid::Shape colliderShape(const Collider& collider, Vec2 at) noexcept {
  TriggerGrid::Shape s;
  s.center = {at.x + collider.offset.x, at.y + collider.offset.y};
  s.circle = collider.shape == Collider::Shape::Circle;
  s.half = s.circle ? Vec2{collider.radius, collider.radius} : Vec2{collider.size.x / 2, collider.size.y / 2};
  s.trigger = collider.trigger;
  return s;
}

}  // namespace engine
