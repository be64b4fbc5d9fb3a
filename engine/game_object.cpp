#include "engine/game_object.h"

#include "engine/world.h"

namespace engine {

bool GameObject::activeInHierarchy() const noexcept {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

void GameObject::setActive(bool on) { world_->setActive(*this, on); }

Vec3 GameObject::position() const noexcept {
  Vec3 p = local_;
  for (const GameObject* o = parent_; o; o = o->parent_) p = p + o->local_;
  return p;
}

void GameObject::setPosition(Vec3 p) noexcept {
  local_ = parent_ ? p - parent_->position() : p;
}

}  // namespace engine
