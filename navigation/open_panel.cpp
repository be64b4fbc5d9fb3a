/*
 * A click activates the referenced panel; without one, nothing happens.
 */
#include "navigation/open_panel.h"

#include "engine/game_object.h"

namespace game {

void OpenPanel::onClick() {
  auto* p = require(panel, "panel");
  if (!p) return;
  p->setActive(true);
}

}  // namespace game
