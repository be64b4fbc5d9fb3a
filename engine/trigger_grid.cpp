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

std::vector<TriggerGrid::Pair> TriggerGrid::overlaps(const std::vector<Shape>& shapes) {
  TriggerGrid grid;
  grid.find(shapes);
  return std::move(grid.pairs_);
}

namespace {
// Up to this many shapes, testing every pair is as quick as building a grid.
constexpr std::size_t kFewShapes = 24;
// Widens the reach of a search a little beyond the exact sum of two half extents, so
// that rounding never hides a pair that the exact test would accept.
constexpr float kSlack = 1.0001f;
}  // namespace

void TriggerGrid::clear() noexcept {
  shapes_.clear();
  usable_.clear();
  pairs_.clear();
  bounds_ = {};
}

const std::vector<TriggerGrid::Pair>& TriggerGrid::find(const std::vector<Shape>& shapes) {
  clear();
  for (const Shape& s : shapes) add(s);
  return find();
}

const std::vector<TriggerGrid::Pair>& TriggerGrid::find() {
  pairs_.clear();
  // Each level files the shapes that fit its cells and finds all their pairs, with one
  // another and with the larger shapes; the larger ones form the next level, with larger
  // cells. Fewer than half the shapes are larger than the cells, so the levels are few.
  Bounds bounds = bounds_;
  ids_ = usable_;
  while (ids_.size() >= 2 && bounds.anyTrigger) {
    if (ids_.size() <= kFewShapes) {
      bruteForce();
      break;
    }
    const Bounds level = bounds;
    bounds = {};
    solve(level);
    for (const std::uint32_t id : ids_) bounds.add(shapes_[id]);
  }
  return pairs_;
}

void TriggerGrid::bruteForce() {
  const auto& shapes = shapes_;
  for (std::size_t a = 0; a < ids_.size(); ++a)
    for (std::size_t b = a + 1; b < ids_.size(); ++b) {
      const std::uint32_t i = ids_[a], j = ids_[b];
      if ((shapes[i].trigger || shapes[j].trigger) && overlap(shapes[i], shapes[j]))
        pairs_.emplace_back(std::min(i, j), std::max(i, j));
    }
  ids_.clear();
}

void TriggerGrid::solve(const Bounds& b) {
  const auto& shapes = shapes_;
  const std::size_t n = ids_.size();
  // Cells twice the typical shape across, and never more than a few cells per shape.
  const float count = static_cast<float>(n);
  float cell = std::max(0.05f, 4.0f * b.sum / count);
  cell = std::max(cell, std::sqrt(std::max(1e-6f, (b.maxX - b.minX) * (b.maxY - b.minY)) / count));
  cell = std::max(cell, std::max(b.maxX - b.minX, b.maxY - b.minY) / (16.0f * count));
  const float inv = 1.0f / cell;
  const float minX = b.minX, minY = b.minY;
  const auto cols = static_cast<std::uint32_t>((b.maxX - minX) * inv) + 1;
  const auto rows = static_cast<std::uint32_t>((b.maxY - minY) * inv) + 1;
  // Monotonic, so a search over the cells between two points' cells sees every centre
  // between them.
  const auto colOf = [&](float x) { return std::min(cols - 1, static_cast<std::uint32_t>(std::max(0.0f, (x - minX) * inv))); };
  const auto rowOf = [&](float y) { return std::min(rows - 1, static_cast<std::uint32_t>(std::max(0.0f, (y - minY) * inv))); };

  // File the shapes that fit a cell (both half extents at most half a cell) by the cell
  // of their centre, with a counting sort; start_[k] .. start_[k + 1] is cell k.
  const float fits = cell / 2;
  float reachX = 0, reachY = 0;  // the largest half extents among the filed shapes
  constexpr std::uint32_t kLarge = ~std::uint32_t{0};
  large_.clear();
  cellOf_.resize(n);
  start_.assign(std::size_t{cols} * rows + 2, 0);
  for (std::size_t k = 0; k < n; ++k) {
    const Shape& s = shapes[ids_[k]];
    if (s.half.x > fits || s.half.y > fits) {
      large_.push_back(ids_[k]);
      cellOf_[k] = kLarge;
      continue;
    }
    reachX = std::max(reachX, s.half.x);
    reachY = std::max(reachY, s.half.y);
    cellOf_[k] = rowOf(s.center.y) * cols + colOf(s.center.x);
    ++start_[cellOf_[k] + 2];
  }
  if (large_.size() == n) return bruteForce();  // cannot happen; never loop forever
  for (std::size_t k = 2; k < start_.size(); ++k) start_[k] += start_[k - 1];
  entries_.resize(n - large_.size());
  for (std::size_t k = 0; k < n; ++k) {
    if (cellOf_[k] == kLarge) continue;
    const std::uint32_t id = ids_[k];
    const Shape& s = shapes[id];
    entries_[start_[cellOf_[k] + 1]++] = {s.center, s.half, (id << 1) | (s.trigger ? 1u : 0u)};
  }

  // Every pair has a trigger in it, so only triggers search, and each searches the cells
  // its partners can be filed in: its centre, give or take its half extents plus the
  // largest filed ones. Row by row those cells are one run of entries.
  //  - A filed trigger meets another filed trigger from both sides: the earlier keeps it.
  //  - A larger shape is filed nowhere, so it searches whether it is a trigger or not;
  //    then it pairs with every filed shape, or with the filed triggers only.
  // Filed triggers before `firstTrigger` are passed over, filed non-triggers when
  // `needTrigger`. The tests of a candidate are combined without branches: which ones
  // pass is not predictable, and they are cheap.
  const auto filed = static_cast<std::uint32_t>(entries_.size());
  const std::size_t searches = filed + large_.size();
  for (std::size_t q = 0; q < searches; ++q) {
    Entry e;
    std::uint32_t firstTrigger = 0;
    bool needTrigger = false;
    if (q < filed) {
      if ((entries_[q].index & 1) == 0) continue;
      e = entries_[q];
      firstTrigger = static_cast<std::uint32_t>(q) + 1;
    } else {
      const std::uint32_t id = large_[q - filed];
      const Shape& s = shapes[id];
      e = {s.center, s.half, id << 1};
      needTrigger = !s.trigger;
    }
    const std::uint32_t i = e.index >> 1;
    const float rx = (e.half.x + reachX) * kSlack, ry = (e.half.y + reachY) * kSlack;
    const std::uint32_t c0 = colOf(e.center.x - rx), c1 = colOf(e.center.x + rx) + 1;
    const std::uint32_t r1 = rowOf(e.center.y + ry);
    for (std::uint32_t r = rowOf(e.center.y - ry); r <= r1; ++r) {
      const std::uint32_t last = start_[std::size_t{r} * cols + c1];
      for (std::uint32_t a = start_[std::size_t{r} * cols + c0]; a < last; ++a) {
        const Entry& f = entries_[a];
        const bool wanted = (f.index & 1) != 0 ? a >= firstTrigger : !needTrigger;
        // Both tests are computed and combined without branches: this loop is the hot one.
        const int near = static_cast<int>(std::fabs(e.center.x - f.center.x) <= (e.half.x + f.half.x) * kSlack) &
                         static_cast<int>(std::fabs(e.center.y - f.center.y) <= (e.half.y + f.half.y) * kSlack);
        if ((static_cast<int>(wanted) & near) == 0) continue;
        const std::uint32_t j = f.index >> 1;
        if (overlap(shapes[i], shapes[j])) pairs_.emplace_back(std::min(i, j), std::max(i, j));
      }
    }
  }
  ids_.swap(large_);
}

}  // namespace engine
