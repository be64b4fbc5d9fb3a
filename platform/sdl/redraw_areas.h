// Which parts of the drawable a frame must draw again, found by comparing this frame's
// draw list with the last one's. A pixel's colour depends only on the background and on
// the items that touch it, in their order; so an area is left as it is unless an item
// that touches it came, went, changed, or moved in the order. The items both frames
// share in the same order (their longest common run, after the equal start and end) stay;
// the boxes of all the others, in their old place and in their new one, are drawn again.
// An upright picture, which SDL's software renderer copies with a stretch rather than
// drawing it as triangles, lies wholly inside an area or wholly outside it: clipped, the
// stretch would sample other texels than in a full redraw. Pure logic: the renderer draws what the plan says.
#pragma once

#include <vector>

#include "engine/camera.h"
#include "engine/color.h"
#include "engine/draw_list.h"
#include "platform/sdl/drawn_item.h"
#include "platform/sdl/mesh.h"

namespace desktop {

// A rectangle of whole pixels, from (x0, y0) up to but not including (x1, y1).
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  [[nodiscard]] bool empty() const noexcept { return x1 <= x0 || y1 <= y0; }
  [[nodiscard]] long long area() const noexcept {
    return empty() ? 0 : static_cast<long long>(x1 - x0) * static_cast<long long>(y1 - y0);
  }
  [[nodiscard]] bool overlaps(const PixelBox& o) const noexcept {
    return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
  }
  friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

// The pixels an item's triangles can touch (soft rims included), for any rotation.
[[nodiscard]] PixelBox itemBounds(const engine::DrawItem& item, const Mapping& map);

struct RedrawPlan {
  enum class Kind {
    Nothing,  // the picture is the same as the last one
    Parts,    // only `boxes` changed
    Whole,    // draw everything
  };
  Kind kind = Kind::Whole;
  std::vector<PixelBox> boxes;  // Parts: inside the drawable, none overlapping another
};

class RedrawAreas {
 public:
  // A plan drawn in parts redraws at most this share of the drawable; more is drawn whole.
  static constexpr double kLargestShare = 0.5;

  // The plan for `list` on a drawable of `width` × `height` pixels. `whole`: something
  // besides the items changed what the drawable shows (a page arrived, another
  // language, a picture drawn over it, a lost drawing), so everything is drawn.
  [[nodiscard]] RedrawPlan plan(const engine::DrawList& list, int width, int height, bool whole);
  // The boxes of this frame's items, as plan() found them, in the list's order.
  [[nodiscard]] const std::vector<PixelBox>& boxes() const noexcept { return boxes_; }

 private:
  std::vector<DrawnItem> items_;  // the last frame's
  std::vector<PixelBox> boxes_;   // the last frame's (this frame's once planned)
  engine::Color background_;
  int width_ = 0, height_ = 0;
  bool known_ = false;  // a frame has been planned
};

}  // namespace desktop
