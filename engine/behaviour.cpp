/*
 * Hands a behaviour's requests to its world and turns a failed reference lookup into a warning and
 * a null return. The world and object pointers start null and are used unchecked, so a constructor
 * must not call these methods, except className, which copes with a missing class.
 */
#include "engine/behaviour.h"

#include <string>

#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace engine {

std::string_view Behaviour::className() const noexcept { return info_ ? std::string_view(info_->name) : "?"; }

void Behaviour::setEnabled(bool on) { world_->setEnabled(*this, on); }

bool Behaviour::live() const noexcept { return enabled_ && !destroyed_ && object_->activeInHierarchy(); }

void Behaviour::startRoutine(Routine routine) { world_->startRoutine(*this, std::move(routine)); }

GameObject* Behaviour::require(ObjectRef ref, std::string_view what) const {
  GameObject* o = world_->find(ref);
  if (!o) reportMissing(what);
  return o;
}

AudioSource* Behaviour::require(SoundRef ref, std::string_view what) const {
  AudioSource* a = world_->findAudio(ref);
  if (!a) reportMissing(what);
  return a;
}

void Behaviour::reportMissing(std::string_view what) const {
  world_->warn(std::string(className()) + " on '" + object_->name() + "': missing " + std::string(what));
}

}  // namespace engine
