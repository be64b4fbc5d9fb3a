// A draw item as it was drawn, kept beyond the frame: the sprite's name is copied, since
// the item's own pointer belongs to the world and may be gone (or reused) a frame later.
// Two items that compare equal draw the same pixels.
#pragma once

#include <string>

#include "engine/color.h"
#include "engine/draw_list.h"

namespace desktop {

struct DrawnItem {
  engine::DrawItem::Kind kind;
  std::string sprite;
  int shape;
  float cx, cy, w, h, rotation, corner, outlineWidth;
  engine::Color color, outline;
  int order;
  friend bool operator==(const DrawnItem&, const DrawnItem&) = default;
};

[[nodiscard]] DrawnItem drawnItem(const engine::DrawItem& d);

}  // namespace desktop
