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

const std::vector<TriggerGrid::Pair>& TriggerGrid::find(const std::vector<Shape>& shapes) {
  return find(shapes.size(), [&](std::size_t k, Shape& s) {
    s = shapes[k];
    return true;
  });
}

const std::vector<TriggerGrid::Pair>& TriggerGrid::findScanned(const Scan& scan) {
  pairs_.clear();
  // The shapes that can be placed, and their bounds: as a rule all of them, as the scan
  // tells; otherwise a second pass leaves the others out.
  const std::size_t count = std::min(shapes_.size(), kMaxShapes);
  const Shape* shapes = shapes_.data();
  Bounds bounds;
  const std::uint32_t* ids = nullptr;  // the shapes of the level; null: all, in turn
  std::size_t n = count;
  if (count == shapes_.size() && std::isfinite(scan.check) && scan.minX > -1e6f && scan.maxX < 1e6f &&
      scan.minY > -1e6f && scan.maxY < 1e6f && scan.highHalf < 1e4f && scan.lowHalf > -1e4f) {
    bounds = {scan.minX, scan.minY, scan.maxX, scan.maxY, scan.sum, scan.anyTrigger};
  } else {
    ids_.resize(count);
    std::size_t usable = 0;
    for (std::size_t k = 0; k < count; ++k) {
      const Shape& s = shapes[k];
      if (!placeable(s)) continue;
      ids_[usable++] = static_cast<std::uint32_t>(k);
      bounds.add(s);
    }
    ids_.resize(usable);
    ids = ids_.data();
    n = usable;
  }
  // Each level files the shapes that fit its cells and finds all their pairs, with one
  // another and with the larger shapes; the larger ones form the next level, with larger
  // cells. Fewer than half the shapes are larger than the cells, so the levels are few.
  while (n >= 2 && bounds.anyTrigger) {
    if (n <= kFewShapes) {
      bruteForce(ids, n);
      break;
    }
    const Bounds level = bounds;
    bounds = {};
    solve(level, ids, n);
    ids_.swap(large_);
    ids = ids_.data();
    n = ids_.size();
    for (std::size_t k = 0; k < n; ++k) bounds.add(shapes[ids[k]]);
  }
  return pairs_;
}

void TriggerGrid::bruteForce(const std::uint32_t* ids, std::size_t n) {
  const Shape* shapes = shapes_.data();
  for (std::size_t a = 0; a < n; ++a)
    for (std::size_t b = a + 1; b < n; ++b) {
      const std::uint32_t i = ids ? ids[a] : static_cast<std::uint32_t>(a);
      const std::uint32_t j = ids ? ids[b] : static_cast<std::uint32_t>(b);
      if ((shapes[i].trigger || shapes[j].trigger) && overlap(shapes[i], shapes[j]))
        pairs_.emplace_back(std::min(i, j), std::max(i, j));
    }
}

void TriggerGrid::solve(const Bounds& b, const std::uint32_t* ids, std::size_t n) {
  // The passes below work through plain pointers and locals: the vectors are sized
  // before each pass, and nothing stored through them can then move them.
  const Shape* shapes = shapes_.data();
  // Each pass below is made twice, for the first n shapes and for those `ids` names,
  // rather than asking which for every shape.
  const auto withIds = [ids](auto&& pass) {
    if (ids) {
      pass([ids](std::size_t k) { return ids[k]; });
    } else {
      pass([](std::size_t k) { return static_cast<std::uint32_t>(k); });
    }
  };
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
  const auto colOf = [=](float x) { return std::min(cols - 1, static_cast<std::uint32_t>(std::max(0.0f, (x - minX) * inv))); };
  const auto rowOf = [=](float y) { return std::min(rows - 1, static_cast<std::uint32_t>(std::max(0.0f, (y - minY) * inv))); };

  // File the shapes that fit a cell (both half extents at most half a cell) by the cell
  // of their centre, with a counting sort; start[k] .. start[k + 1] is cell k.
  const float fits = cell / 2;
  float reachX = 0, reachY = 0;  // the largest half extents among the filed shapes
  constexpr std::uint32_t kLarge = ~std::uint32_t{0};
  large_.clear();
  cellOf_.resize(n);
  start_.assign(std::size_t{cols} * rows + 2, 0);
  std::uint32_t* cellOf = cellOf_.data();
  std::uint32_t* start = start_.data();
  std::size_t largeCount = 0;
  withIds([&](auto idAt) {
    for (std::size_t k = 0; k < n; ++k) {
      const Shape& s = shapes[idAt(k)];
      if (s.half.x > fits || s.half.y > fits) {
        cellOf[k] = kLarge;
        ++largeCount;
        continue;
      }
      reachX = std::max(reachX, s.half.x);
      reachY = std::max(reachY, s.half.y);
      const std::uint32_t c = rowOf(s.center.y) * cols + colOf(s.center.x);
      cellOf[k] = c;
      ++start[c + 2];
    }
  });
  if (largeCount == n) {  // cannot happen; never loop forever
    bruteForce(ids, n);
    large_.clear();
    return;
  }
  const std::size_t cells = start_.size();
  for (std::size_t k = 2; k < cells; ++k) start[k] += start[k - 1];
  // Only the filed triggers search (and the larger shapes): their places are listed.
  entries_.resize(n - largeCount);
  large_.resize(largeCount);
  searchers_.resize(n - largeCount);
  Entry* entries = entries_.data();
  std::uint32_t* large = large_.data();
  std::uint32_t* searchers = searchers_.data();
  std::size_t triggers = 0;
  withIds([&](auto idAt) {
    for (std::size_t k = 0, l = 0; k < n; ++k) {
      const std::uint32_t id = idAt(k);
      if (cellOf[k] == kLarge) {
        large[l++] = id;
        continue;
      }
      const Shape& s = shapes[id];
      entries[start[cellOf[k] + 1]++] = {s.center, s.half, (id << 1) | (s.trigger ? 1u : 0u)};
    }
  });
  // Searched in the order they are filed, cell by cell, neighbours after neighbours: the
  // cells and entries a search reads are then mostly those the last one read.
  for (std::uint32_t a = 0; a < n - largeCount; ++a) {
    searchers[triggers] = a;
    triggers += entries[a].index & 1;
  }

  // Every pair has a trigger in it, so only triggers search, and each searches the cells
  // its partners can be filed in: its centre, give or take its half extents plus the
  // largest filed ones. Row by row those cells are one run of entries.
  //  - A filed trigger meets another filed trigger from both sides: the earlier keeps it.
  //  - A larger shape is filed nowhere, so it searches whether it is a trigger or not;
  //    then it pairs with every filed shape, or with the filed triggers only.
  // `wanted(a, index)` says whether the filed entry at a (with that index) may pair with
  // the searching shape. The candidates that pass the box tests and are wanted are noted
  // without a branch (which pass is not predictable), then tested exactly. A search notes
  // each filed entry at most once: room for all of them is enough.
  if (hits_.size() < entries_.size()) hits_.resize(entries_.size());
  std::uint32_t* const hits = hits_.data();
  const auto search = [&](const Entry& e, auto&& wanted) {
    const std::uint32_t i = e.index >> 1;
    const float cx = e.center.x, cy = e.center.y, hx = e.half.x, hy = e.half.y;
    const float rx = (hx + reachX) * kSlack, ry = (hy + reachY) * kSlack;
    const std::uint32_t c0 = colOf(cx - rx), c1 = colOf(cx + rx) + 1;
    const std::uint32_t r1 = rowOf(cy + ry);
    std::size_t noted = 0;
    for (std::uint32_t r = rowOf(cy - ry); r <= r1; ++r) {
      const std::uint32_t* row = start + std::size_t{r} * cols;
      const std::uint32_t first = row[c0], last = row[c1];
      for (std::uint32_t a = first; a < last; ++a) {
        const Entry& f = entries[a];
        // Both box tests at once: a difference of finite numbers has the sign of their
        // comparison (the grid holds finite shapes only).
        const float gap = std::max(std::fabs(cx - f.center.x) - (hx + f.half.x) * kSlack,
                                   std::fabs(cy - f.center.y) - (hy + f.half.y) * kSlack);
        const int near = static_cast<int>(gap <= 0);
        hits[noted] = a;
        noted += static_cast<std::size_t>(near & wanted(a, f.index));
      }
    }
    for (std::size_t h = 0; h < noted; ++h) {
      const std::uint32_t j = entries[hits[h]].index >> 1;
      if (overlap(shapes[i], shapes[j])) pairs_.emplace_back(std::min(i, j), std::max(i, j));
    }
  };
  for (std::size_t q = 0; q < triggers; ++q) {
    const std::uint32_t at = searchers[q];
    search(entries[at], [at](std::uint32_t a, std::uint32_t index) {
      return static_cast<int>((index & 1) == 0) | static_cast<int>(a > at);
    });
  }
  for (std::size_t q = 0; q < largeCount; ++q) {
    const Shape& s = shapes[large[q]];
    const int anyPartner = s.trigger ? 1 : 0;
    search(Entry{s.center, s.half, large[q] << 1},
           [anyPartner](std::uint32_t, std::uint32_t index) { return static_cast<int>(index & 1) | anyPartner; });
  }
}

}  // namespace engine
