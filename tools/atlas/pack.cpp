#include "pack.hpp"

#include <algorithm>
#include <numeric>

namespace atlas {

namespace {

// Skyline packer: the top edge of the used area is kept as a list of
// horizontal segments; each rectangle goes where its top would be highest
// (smallest y), leftmost on ties.
class Skyline {
 public:
  Skyline(int width, int height) : width_(width), height_(height) { segments_.push_back({0, 0, width}); }

  std::optional<Rect> insert(int w, int h) {
    int best_y = height_ + 1, best_x = 0;
    std::size_t best_index = segments_.size();
    for (std::size_t i = 0; i < segments_.size(); ++i) {
      const int x = segments_[i].x;
      if (x + w > width_) break;
      // The rectangle rests on the highest segment under its span.
      int y = 0;
      int remaining = w;
      for (std::size_t j = i; remaining > 0; ++j) {
        y = std::max(y, segments_[j].y);
        remaining -= segments_[j].width;
      }
      if (y + h > height_) continue;
      if (y < best_y) {
        best_y = y;
        best_x = x;
        best_index = i;
      }
    }
    if (best_index == segments_.size()) return std::nullopt;
    place(best_index, best_x, best_y + h, w);
    return Rect{best_x, best_y, w, h};
  }

 private:
  struct Segment {
    int x, y, width;
  };

  void place(std::size_t index, int x, int top, int w) {
    segments_.insert(segments_.begin() + static_cast<std::ptrdiff_t>(index), Segment{x, top, w});
    // Shorten or remove the segments now covered by the new one.
    const int end = x + w;
    std::size_t i = index + 1;
    while (i < segments_.size() && segments_[i].x < end) {
      const int seg_end = segments_[i].x + segments_[i].width;
      if (seg_end <= end) {
        segments_.erase(segments_.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        segments_[i].width = seg_end - end;
        segments_[i].x = end;
        break;
      }
    }
    // Join neighbours at the same height.
    for (std::size_t k = 0; k + 1 < segments_.size();) {
      if (segments_[k].y == segments_[k + 1].y) {
        segments_[k].width += segments_[k + 1].width;
        segments_.erase(segments_.begin() + static_cast<std::ptrdiff_t>(k + 1));
      } else {
        ++k;
      }
    }
  }

  int width_, height_;
  std::vector<Segment> segments_;
};

std::optional<std::vector<Rect>> try_pack(const std::vector<Size>& sizes, const std::vector<std::size_t>& order,
                                          int padding, int width, int height) {
  Skyline skyline(width, height);
  std::vector<Rect> rects(sizes.size());
  for (std::size_t i : order) {
    auto slot = skyline.insert(sizes[i].w + 2 * padding, sizes[i].h + 2 * padding);
    if (!slot) return std::nullopt;
    rects[i] = {slot->x + padding, slot->y + padding, sizes[i].w, sizes[i].h};
  }
  return rects;
}

// Tall pictures first, then wide ones: that keeps the skyline flat.
std::vector<std::size_t> packing_order(const std::vector<Size>& sizes) {
  std::vector<std::size_t> order(sizes.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (sizes[a].h != sizes[b].h) return sizes[a].h > sizes[b].h;
    return sizes[a].w > sizes[b].w;
  });
  return order;
}

}  // namespace

std::optional<Packing> pack_tight(const std::vector<Size>& sizes, int padding, int max_side, int step) {
  const std::vector<std::size_t> order = packing_order(sizes);
  const auto round_up = [step](int v) { return (v + step - 1) / step * step; };
  int widest = step;
  long long needed = 0;
  for (const Size& s : sizes) {
    widest = std::max(widest, s.w + 2 * padding);
    needed += static_cast<long long>(s.w + 2 * padding) * (s.h + 2 * padding);
  }
  std::optional<Packing> best;
  long long best_area = 0;
  for (int width = round_up(widest); width <= max_side; width += step) {
    // Narrow sheets only grow taller: once even a perfect fill of this width
    // would be taller than allowed, try the next width.
    if (needed > static_cast<long long>(width) * max_side) continue;
    auto rects = try_pack(sizes, order, padding, width, max_side);
    if (!rects) continue;
    int used = step;
    for (const Rect& r : *rects) used = std::max(used, r.y + r.h + padding);
    const int height = round_up(used);
    if (height > max_side) continue;
    const long long area = static_cast<long long>(width) * height;
    const bool better = !best || area < best_area ||
                        (area == best_area && std::max(width, height) < std::max(best->width, best->height));
    if (better) {
      best = Packing{width, height, std::move(*rects)};
      best_area = area;
    }
    // Wider sheets than a square of the whole area only waste more.
    if (static_cast<long long>(width) * width > 4 * needed && best) break;
  }
  return best;
}

std::optional<Packing> pack_rects(const std::vector<Size>& sizes, int padding, int max_side) {
  const std::vector<std::size_t> order = packing_order(sizes);

  long long needed = 0;
  for (const Size& s : sizes) {
    needed += static_cast<long long>(s.w + 2 * padding) * (s.h + 2 * padding);
  }
  for (int side = 64; side <= max_side; side *= 2) {
    for (int width : {side, side * 2}) {
      if (width > max_side) continue;
      if (static_cast<long long>(width) * side < needed) continue;
      if (auto rects = try_pack(sizes, order, padding, width, side)) {
        return Packing{width, side, std::move(*rects)};
      }
    }
  }
  return std::nullopt;
}

}  // namespace atlas
