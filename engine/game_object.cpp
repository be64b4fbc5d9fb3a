/*
 * Hands setActive to the object's World, which the header only forward-declares.
 */
#include "engine/game_object.h"

#include "engine/world.h"

namespace engine {

void GameObject::setActive(bool on) { world_->setActive(*this, on); }

}  // namespace engine
