// The base of every piece of game logic. A behaviour overrides only what it reacts to.
#pragma once

#include <string_view>

#include "engine/object_ref.h"
#include "engine/routine.h"

namespace engine {

class AudioSource;
class GameObject;
class World;
struct ClassInfo;
struct Collider;

class Behaviour {
 public:
  virtual ~Behaviour() = default;
  Behaviour& operator=(const Behaviour&) = delete;

  // Once, when its object first exists in an active hierarchy (file order).
  virtual void onCreate() {}
  // Once, before the first onUpdate, when enabled on an active object.
  virtual void onStart() {}
  // Every frame while enabled on an active object.
  virtual void onUpdate() {}
  // The primary pointer went down over this object's collider.
  virtual void onPointerDown() {}
  // Every frame after the press frame while the pointer that pressed this object is held.
  virtual void onPointerDrag() {}
  // The pointer that pressed this object was released (anywhere) or lost.
  virtual void onPointerUp() {}
  // The pointer was released over the object it pressed.
  virtual void onClick() {}
  // This object's collider began to overlap `other` (one of the two is a trigger).
  virtual void onTriggerEnter(Collider& other) { (void)other; }

  // True for behaviours that move their object with the pointer (drag behaviours); lets
  // tools find the pictures a child can move without knowing the game's classes.
  [[nodiscard]] virtual bool movesWithPointer() const noexcept { return false; }
  // True for behaviours that make their object a button (a menu's buttons, the home
  // button, a keypad's keys); lets the focus ring find them without knowing their classes.
  [[nodiscard]] virtual bool isButton() const noexcept { return false; }

  // The object this behaviour sits on.
  [[nodiscard]] GameObject& object() const noexcept { return *object_; }
  // The world it lives in: scene loading, services, time.
  [[nodiscard]] World& world() const noexcept { return *world_; }
  // The registered class name ("Drag1").
  [[nodiscard]] std::string_view className() const noexcept;
  [[nodiscard]] const ClassInfo& classInfo() const noexcept { return *info_; }

  [[nodiscard]] bool enabled() const noexcept { return enabled_; }
  // Enabling a behaviour that never started gives it onStart before its next onUpdate.
  void setEnabled(bool on);
  [[nodiscard]] bool destroyed() const noexcept { return destroyed_; }
  [[nodiscard]] bool started() const noexcept { return started_; }
  // True when the engine may call it: enabled, not destroyed, object active.
  [[nodiscard]] bool live() const noexcept;

  // Starts a routine owned by this behaviour (its body has already run to its first wait).
  void startRoutine(Routine routine);

  // Resolves a reference; null (reported on the diagnostic channel) when it is missing.
  // A missing reference ends the callback: `auto* o = require(target, "target"); if (!o) return;`
  GameObject* require(ObjectRef ref, std::string_view what) const;
  AudioSource* require(SoundRef ref, std::string_view what) const;
  template <class T>
  T* require(T* ptr, std::string_view what) const {
    if (!ptr) reportMissing(what);
    return ptr;
  }
  // Writes "<Class> on '<object>': missing <what>" to the diagnostic channel.
  void reportMissing(std::string_view what) const;

 protected:
  Behaviour() = default;
  // A copy keeps only the designer-set state; it is a new, unstarted behaviour.
  Behaviour(const Behaviour& other) : enabled_(other.enabled_) {}

 private:
  friend class World;
  GameObject* object_ = nullptr;
  World* world_ = nullptr;
  const ClassInfo* info_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool destroyed_ = false;
};

}  // namespace engine
