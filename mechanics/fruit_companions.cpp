/*
 * Stores the creation position, then steps the picture back there while mouseUp holds.
 */
#include "mechanics/fruit_companions.h"

#include "engine/game_object.h"
#include "mechanics/glide.h"

namespace game {

void ReturnHome::onCreate() { home_ = object().position().xy(); }

void ReturnHome::onUpdate() {
  if (mouseUp) returnHomeStep(object(), home_);
}

}  // namespace game
