/*
 * Turns a click into deactivating the referenced panel, if it exists.
 */
#include "navigation/close_panel.h"

#include "engine/game_object.h"

namespace game {

void ClosePanel::onClick() {
  auto* p = require(panel, "panel");
  if (!p) return;
  p->setActive(false);
}

}  // namespace game
