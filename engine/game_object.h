// A scene object: name, tag, active flag, position, hierarchy, components, behaviours.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/components.h"
#include "engine/math.h"
#include "engine/object_ref.h"

namespace engine {

class World;

class GameObject {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  [[nodiscard]] ObjectId id() const noexcept { return id_; }
  [[nodiscard]] ObjectRef ref() const noexcept { return {id_}; }
  [[nodiscard]] const std::string& name() const noexcept { return name_; }
  [[nodiscard]] const std::string& tag() const noexcept { return tag_; }
  [[nodiscard]] World& world() const noexcept { return *world_; }

  // Its own flag, and whether it and all its ancestors are active.
  [[nodiscard]] bool activeSelf() const noexcept { return active_; }
  [[nodiscard]] bool activeInHierarchy() const noexcept {
    for (const GameObject* o = this; o; o = o->parent_)
      if (!o->active_) return false;
    return true;
  }
  // Deactivating ends the routines of its behaviours and of those beneath it.
  void setActive(bool on);

  // World position (a child moves with its parent).
  [[nodiscard]] Vec3 position() const noexcept {
    Vec3 p = local_;
    for (const GameObject* o = parent_; o; o = o->parent_) p = p + o->local_;
    return p;
  }
  void setPosition(Vec3 p) noexcept { local_ = parent_ ? p - parent_->position() : p; }
  [[nodiscard]] Vec3 localPosition() const noexcept { return local_; }

  [[nodiscard]] GameObject* parent() const noexcept { return parent_; }
  [[nodiscard]] const std::vector<GameObject*>& children() const noexcept { return children_; }
  // True for an overlay template or prefab that is never part of the running scene.
  [[nodiscard]] bool isTemplate() const noexcept { return template_; }

  [[nodiscard]] SpriteRenderer* sprite() noexcept { return sprite_ ? &*sprite_ : nullptr; }
  [[nodiscard]] ShapeRenderer* shape() noexcept { return shape_ ? &*shape_ : nullptr; }
  [[nodiscard]] Collider* collider() noexcept { return collider_ ? &*collider_ : nullptr; }
  [[nodiscard]] RigidBody* body() noexcept { return body_ ? &*body_ : nullptr; }
  [[nodiscard]] AudioSource* audio() noexcept { return audio_ ? &*audio_ : nullptr; }
  [[nodiscard]] AnimationPlayer* animation() noexcept { return animation_ ? &*animation_ : nullptr; }

  [[nodiscard]] const std::vector<std::unique_ptr<Behaviour>>& behaviours() const noexcept {
    return behaviours_;
  }

  // The first behaviour of class T on this object (destroyed ones are skipped).
  template <class T>
  [[nodiscard]] T* behaviour() const noexcept {
    for (const auto& b : behaviours_)
      if (auto* t = dynamic_cast<T*>(b.get()); t && !b->destroyed()) return t;
    return nullptr;
  }
  // On this object, then on its active descendants, depth first; active objects only.
  template <class T>
  [[nodiscard]] T* behaviourInChildren() const noexcept {
    if (!activeInHierarchy()) return nullptr;
    return findDown<T>(*this);
  }
  // On this object, then on its nearest ancestor that has one.
  template <class T>
  [[nodiscard]] T* behaviourInParent() const noexcept {
    for (const GameObject* o = this; o; o = o->parent_)
      if (auto* t = o->behaviour<T>()) return t;
    return nullptr;
  }

 private:
  friend class World;
  GameObject() = default;

  template <class T>
  static T* findDown(const GameObject& o) noexcept {
    if (!o.active_) return nullptr;
    if (auto* t = o.behaviour<T>()) return t;
    for (const GameObject* c : o.children_)
      if (auto* t = findDown<T>(*c)) return t;
    return nullptr;
  }

  // What the passes of a frame read comes first, so that walking the objects touches as
  // few cache lines as it can: activity, hierarchy, position and behaviours, then the
  // collider and the picture, then the rest.
  bool active_ = true;
  bool template_ = false;
  bool survivor_ = false;
  Vec3 local_;
  GameObject* parent_ = nullptr;
  ObjectId id_ = 0;
  std::size_t order_ = 0;  // place in scene order
  std::vector<std::unique_ptr<Behaviour>> behaviours_;
  std::optional<Collider> collider_;
  std::optional<SpriteRenderer> sprite_;
  std::optional<ShapeRenderer> shape_;
  std::optional<RigidBody> body_;
  std::optional<AnimationPlayer> animation_;
  World* world_ = nullptr;
  std::vector<GameObject*> children_;
  std::string name_;
  std::string tag_;
  std::optional<AudioSource> audio_;
};

}  // namespace engine
