#include "engine/trigger_grid.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace engine {

namespace {
float clampf(float v, float lo, float hi) noexcept { return std::max(lo, std::min(v, hi)); }

bool circleBox(const TriggerGrid::Shape& c, const TriggerGrid::Shape& b) noexcept {
  const float nx = clampf(c.center.x, b.center.x - b.half.x, b.center.x + b.half.x);
  const float ny = clampf(c.center.y, b.center.y - b.half.y, b.center.y + b.half.y);
  const float dx = c.center.x - nx, dy = c.center.y - ny;
  return dx * dx + dy * dy <= c.half.x * c.half.x;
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
  // Cell size from the typical shape size keeps a few shapes per cell.
  float sum = 0;
  for (const auto& s : shapes) sum += std::max(s.half.x, s.half.y);
  const float cell = std::max(0.25f, 2.0f * sum / static_cast<float>(shapes.size()));
  auto cellOf = [cell](float v) { return static_cast<long long>(std::floor(v / cell)); };
  std::unordered_map<unsigned long long, std::vector<std::uint32_t>> grid;
  grid.reserve(shapes.size() * 2);
  auto key = [](long long x, long long y) {
    return (static_cast<unsigned long long>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
  };
  for (std::uint32_t i = 0; i < shapes.size(); ++i) {
    const Shape& s = shapes[i];
    if (!std::isfinite(s.center.x) || !std::isfinite(s.center.y)) continue;
    const long long x0 = cellOf(s.center.x - s.half.x), x1 = cellOf(s.center.x + s.half.x);
    const long long y0 = cellOf(s.center.y - s.half.y), y1 = cellOf(s.center.y + s.half.y);
    if ((x1 - x0) * (y1 - y0) > 65536) continue;  // absurdly large shapes are left out
    for (long long x = x0; x <= x1; ++x)
      for (long long y = y0; y <= y1; ++y) grid[key(x, y)].push_back(i);
  }
  for (const auto& [k, list] : grid) {
    for (std::size_t a = 0; a < list.size(); ++a) {
      for (std::size_t b = a + 1; b < list.size(); ++b) {
        const std::uint32_t i = list[a], j = list[b];
        const Shape& si = shapes[i];
        const Shape& sj = shapes[j];
        if (!si.trigger && !sj.trigger) continue;
        if (!overlap(si, sj)) continue;
        // Report a pair only from the cell holding the lower-left corner of the two
        // shapes' overlap, so that it comes out once.
        const float ox = std::max(si.center.x - si.half.x, sj.center.x - sj.half.x);
        const float oy = std::max(si.center.y - si.half.y, sj.center.y - sj.half.y);
        if (key(cellOf(ox), cellOf(oy)) != k) continue;
        out.emplace_back(std::min(i, j), std::max(i, j));
      }
    }
  }
  return out;
}

}  // namespace engine
