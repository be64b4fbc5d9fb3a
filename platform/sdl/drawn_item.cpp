/*
 * Copies a draw item into values that own their data; a null sprite pointer becomes an empty name.
 */
#include "platform/sdl/drawn_item.h"

namespace desktop {

DrawnItem drawnItem(const engine::DrawItem& d) {
  // Positional: keep the order of DrawnItem's fields.
  return {d.kind,
          d.sprite ? *d.sprite : std::string(),
          static_cast<int>(d.shape),
          d.center.x,
          d.center.y,
          d.size.x,
          d.size.y,
          d.rotation,
          d.corner,
          d.outlineWidth,
          d.color,
          d.outline,
          d.order};
}

}  // namespace desktop
