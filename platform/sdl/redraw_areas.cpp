#include "platform/sdl/redraw_areas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace desktop {

namespace {

// Pixels added on every side of an item's box: its soft rim lies half a pixel outside
// its edge, and a triangle's edge pixels may round either way.
constexpr float kMargin = 2;
// The largest middle part compared item by item (its table is this many entries); a
// longer one counts as changed throughout.
constexpr std::size_t kLargestTable = std::size_t{1} << 18;
// More boxes than this are drawn again as the one box around them all.
constexpr std::size_t kMostBoxes = 32;

int toPixel(float v, bool up) {
  constexpr float kFar = 1e7f;  // far outside any drawable; keeps the conversion defined
  if (!(v > -kFar)) return static_cast<int>(-kFar);
  if (!(v < kFar)) return static_cast<int>(kFar);
  return static_cast<int>(up ? std::ceil(v) : std::floor(v));
}

PixelBox clipped(PixelBox b, int width, int height) {
  b.x0 = std::max(b.x0, 0);
  b.y0 = std::max(b.y0, 0);
  b.x1 = std::min(b.x1, width);
  b.y1 = std::min(b.y1, height);
  return b;
}

PixelBox united(const PixelBox& a, const PixelBox& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Joins overlapping boxes until none overlaps another.
void merge(std::vector<PixelBox>& boxes) {
  if (boxes.size() > kMostBoxes) {
    PixelBox all = boxes.front();
    for (const PixelBox& b : boxes) all = united(all, b);
    boxes.assign(1, all);
    return;
  }
  for (bool joined = true; joined;) {
    joined = false;
    for (std::size_t i = 0; i < boxes.size() && !joined; ++i)
      for (std::size_t j = i + 1; j < boxes.size() && !joined; ++j)
        if (boxes[i].overlaps(boxes[j])) {
          boxes[i] = united(boxes[i], boxes[j]);
          boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
          joined = true;
        }
  }
}

// Marks the items of a and b that belong to a longest run both share in the same order.
void markCommon(const DrawnItem* a, std::size_t n, const DrawnItem* b, std::size_t m, std::vector<bool>& keepA,
                std::vector<bool>& keepB, std::size_t offset) {
  if (n == 0 || m == 0 || n * m > kLargestTable) return;
  // length[i][j]: the longest common run of a[i..] and b[j..].
  std::vector<std::uint32_t> length((n + 1) * (m + 1), 0);
  auto at = [&](std::size_t i, std::size_t j) -> std::uint32_t& { return length[i * (m + 1) + j]; };
  for (std::size_t i = n; i-- > 0;)
    for (std::size_t j = m; j-- > 0;)
      at(i, j) = a[i] == b[j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
  for (std::size_t i = 0, j = 0; i < n && j < m;) {
    if (a[i] == b[j]) {
      keepA[offset + i++] = true;
      keepB[offset + j++] = true;
    } else if (at(i + 1, j) >= at(i, j + 1)) {
      ++i;
    } else {
      ++j;
    }
  }
}

// Whether SDL's software renderer draws the item as a scaled copy of its picture rather
// than as triangles: an upright picture (or one upside down) is an axis-aligned
// rectangle, which SDL copies with a stretch; clipped, the stretch starts its steps
// elsewhere and samples other texels, so such an item is never cut by an area's edge.
bool drawnAsCopy(const engine::DrawItem& d) {
  if (d.kind != engine::DrawItem::Kind::Sprite) return false;
  const float quarter = std::fmod(std::fabs(d.rotation), 90.0f);
  return !(quarter > 0.01f && quarter < 89.99f);
}

// Grows each box until every picture drawn as a copy lies wholly inside it or wholly
// outside it (the drawable's own edge cuts a picture the same way in a full redraw).
void takeInWholeCopies(std::vector<PixelBox>& boxes, const std::vector<PixelBox>& copies) {
  for (bool grown = true; grown;) {
    grown = false;
    for (PixelBox& box : boxes)
      for (const PixelBox& c : copies)
        if (box.overlaps(c) && !(box.x0 <= c.x0 && box.y0 <= c.y0 && box.x1 >= c.x1 && box.y1 >= c.y1)) {
          box = united(box, c);
          grown = true;
        }
    if (grown) merge(boxes);
  }
}

}  // namespace

PixelBox itemBounds(const engine::DrawItem& item, const Mapping& map) {
  const float a = item.rotation * std::numbers::pi_v<float> / 180.0f;
  const float c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
  const float hw = std::fabs(item.size.x) / 2 * map.scale, hh = std::fabs(item.size.y) / 2 * map.scale;
  const float ex = hw * c + hh * s + kMargin, ey = hw * s + hh * c + kMargin;
  const engine::Vec2 p = map.apply(item.center);
  return {toPixel(p.x - ex, false), toPixel(p.y - ey, false), toPixel(p.x + ex, true), toPixel(p.y + ey, true)};
}

RedrawPlan RedrawAreas::plan(const engine::DrawList& list, int width, int height, bool whole) {
  const Mapping map = Mapping::of(engine::Camera(width, height));
  std::vector<DrawnItem> items;
  std::vector<PixelBox> boxes;
  items.reserve(list.items.size());
  boxes.reserve(list.items.size());
  for (const engine::DrawItem& d : list.items) {
    items.push_back(drawnItem(d));
    boxes.push_back(itemBounds(d, map));
  }
  RedrawPlan plan;
  if (known_ && !whole && width == width_ && height == height_ && list.background == background_) {
    const std::size_t n = items_.size(), m = items.size();
    std::size_t start = 0;
    while (start < n && start < m && items_[start] == items[start]) ++start;
    std::size_t end = 0;
    while (end < n - start && end < m - start && items_[n - 1 - end] == items[m - 1 - end]) ++end;
    std::vector<bool> keepOld(n, true), keepNew(m, true);
    std::fill(keepOld.begin() + static_cast<std::ptrdiff_t>(start), keepOld.end() - static_cast<std::ptrdiff_t>(end),
              false);
    std::fill(keepNew.begin() + static_cast<std::ptrdiff_t>(start), keepNew.end() - static_cast<std::ptrdiff_t>(end),
              false);
    markCommon(items_.data() + start, n - start - end, items.data() + start, m - start - end, keepOld, keepNew, start);
    for (std::size_t i = 0; i < n; ++i)
      if (!keepOld[i]) plan.boxes.push_back(clipped(boxes_[i], width, height));
    for (std::size_t j = 0; j < m; ++j)
      if (!keepNew[j]) plan.boxes.push_back(clipped(boxes[j], width, height));
    std::erase_if(plan.boxes, [](const PixelBox& b) { return b.empty(); });
    merge(plan.boxes);
    std::vector<PixelBox> copies;
    for (std::size_t j = 0; j < m; ++j)
      if (drawnAsCopy(list.items[j])) copies.push_back(clipped(boxes[j], width, height));
    std::erase_if(copies, [](const PixelBox& b) { return b.empty(); });
    takeInWholeCopies(plan.boxes, copies);
    long long area = 0;
    for (const PixelBox& b : plan.boxes) area += b.area();
    plan.kind = plan.boxes.empty() ? RedrawPlan::Kind::Nothing
                : static_cast<double>(area) > kLargestShare * static_cast<double>(width) * static_cast<double>(height)
                    ? RedrawPlan::Kind::Whole
                    : RedrawPlan::Kind::Parts;
    if (plan.kind == RedrawPlan::Kind::Whole) plan.boxes.clear();
  }
  items_ = std::move(items);
  boxes_ = std::move(boxes);
  background_ = list.background;
  width_ = width;
  height_ = height;
  known_ = true;
  return plan;
}

}  // namespace desktop
