#include "engine/trigger_grid.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
float clampf(float v, float lo, float hi) noexcept { return std::max(lo, std::min(v, hi)); }

bool circleBox(const TriggerGrid::Shape& c, const TriggerGrid::Shape& b) noexcept {
  const float nx = clampf(c.center.x, b.center.x - b.half.x, b.center.x + b.half.x);
  const float ny = clampf(c.center.y, b.center.y - b.half.y, b.center.y + b.half.y);
  const float dx = c.center.x - nx, dy = c.center.y - ny;
  return dx * dx + dy * dy <= c.half.x * c.half.x;
}

bool usable(const TriggerGrid::Shape& s) noexcept {
  return std::isfinite(s.center.x) && std::isfinite(s.center.y) && std::isfinite(s.half.x) && std::isfinite(s.half.y) &&
         std::fabs(s.center.x) < 1e6f && std::fabs(s.center.y) < 1e6f && s.half.x < 1e4f && s.half.y < 1e4f;
}
}  // namespace

bool TriggerGrid::overlap(const Shape& a, const Shape& b) noexcept {
  if (a.circle && b.circle) {
    const float r = a.half.x + b.half.x;
    const float dx = a.center.x - b.center.x, dy = a.center.y - b.center.y;
    return dx * dx + dy * dy <= r * r;
  }
  if (a.circle) return circleBox(a, b);
  if (b.circle) return circleBox(b, a);
  return std::fabs(a.center.x - b.center.x) <= a.half.x + b.half.x &&
         std::fabs(a.center.y - b.center.y) <= a.half.y + b.half.y;
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> TriggerGrid::overlaps(const std::vector<Shape>& shapes) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
  if (shapes.size() < 2) return out;
  // A uniform grid over the shapes' bounds, its cell size from the typical shape size,
  // filled with a counting sort: no hashing and two allocations, whatever the count.
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f, sum = 0;
  std::size_t n = 0;
  bool anyTrigger = false;
  for (const Shape& s : shapes) {
    if (!usable(s)) continue;
    minX = std::min(minX, s.center.x - s.half.x);
    minY = std::min(minY, s.center.y - s.half.y);
    maxX = std::max(maxX, s.center.x + s.half.x);
    maxY = std::max(maxY, s.center.y + s.half.y);
    sum += std::max(s.half.x, s.half.y);
    anyTrigger = anyTrigger || s.trigger;
    ++n;
  }
  if (n < 2 || !anyTrigger) return out;
  float cell = std::max(0.05f, 4.0f * sum / static_cast<float>(n));
  // Keep the grid at most a few cells per shape.
  const float area = std::max(1e-6f, (maxX - minX) * (maxY - minY));
  cell = std::max(cell, std::sqrt(area / static_cast<float>(n)));
  cell = std::max(cell, std::max(maxX - minX, maxY - minY) / (16.0f * static_cast<float>(n)));
  const auto cols = static_cast<std::size_t>((maxX - minX) / cell) + 1;
  const auto rows = static_cast<std::size_t>((maxY - minY) / cell) + 1;
  auto colOf = [&](float x) { return std::min(cols - 1, static_cast<std::size_t>(std::max(0.0f, (x - minX) / cell))); };
  auto rowOf = [&](float y) { return std::min(rows - 1, static_cast<std::size_t>(std::max(0.0f, (y - minY) / cell))); };

  std::vector<std::uint32_t> start(cols * rows + 1, 0);
  for (const Shape& s : shapes) {
    if (!usable(s)) continue;
    for (std::size_t r = rowOf(s.center.y - s.half.y); r <= rowOf(s.center.y + s.half.y); ++r)
      for (std::size_t c = colOf(s.center.x - s.half.x); c <= colOf(s.center.x + s.half.x); ++c) ++start[r * cols + c + 1];
  }
  for (std::size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
  std::vector<std::uint32_t> cells(start.back());
  std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
  for (std::uint32_t i = 0; i < shapes.size(); ++i) {
    const Shape& s = shapes[i];
    if (!usable(s)) continue;
    for (std::size_t r = rowOf(s.center.y - s.half.y); r <= rowOf(s.center.y + s.half.y); ++r)
      for (std::size_t c = colOf(s.center.x - s.half.x); c <= colOf(s.center.x + s.half.x); ++c)
        cells[fill[r * cols + c]++] = i;
  }
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t c = 0; c < cols; ++c) {
      const std::size_t k = r * cols + c;
      for (std::uint32_t a = start[k]; a < start[k + 1]; ++a) {
        const std::uint32_t i = cells[a];
        const Shape& si = shapes[i];
        for (std::uint32_t b = a + 1; b < start[k + 1]; ++b) {
          const std::uint32_t j = cells[b];
          const Shape& sj = shapes[j];
          if (!si.trigger && !sj.trigger) continue;
          if (!overlap(si, sj)) continue;
          // Report a pair only from the cell holding the lower-left corner of the two
          // shapes' overlap, so that it comes out once.
          const float ox = std::max(si.center.x - si.half.x, sj.center.x - sj.half.x);
          const float oy = std::max(si.center.y - si.half.y, sj.center.y - sj.half.y);
          if (colOf(ox) != c || rowOf(oy) != r) continue;
          out.emplace_back(std::min(i, j), std::max(i, j));
        }
      }
    }
  }
  return out;
}

}  // namespace engine
