/*
 * Keeps the sound and animation components' own state and passes what must be heard or advanced to
 * the owner's world.
 */
#include "engine/components.h"

#include "engine/game_object.h"
#include "engine/scene_catalogue.h"
#include "engine/world.h"

namespace engine {

void AudioSource::play() {
  if (owner) owner->world().playSound(*this);
}

void AudioSource::setEnabled(bool on) {
  const bool was = enabled_;
  enabled_ = on;
  // Only a change from off to on plays, so enabling twice sounds once; templates stay silent.
  if (owner && on && !was && playOnEnable && owner->activeInHierarchy() && !owner->isTemplate())
    owner->world().playSound(*this);
}

bool AnimationPlayer::play(const std::string& name) {
  if (!owner) return false;
  bool held = false;
  for (const auto& c : clips) held = held || c == name;
  if (!held) {
    owner->world().warn("animation player on '" + owner->name() + "': no clip \"" + name + "\"");
    return false;
  }
  // A current clip that has stopped playing does not return here; it starts over from time 0.
  if (playing_ && current_ == name) return true;
  current_ = name;
  time_ = 0;
  playing_ = true;
  // The world is told last, when the name, time and playing flag are already those of the new
  // clip.
  owner->world().animationStarted(*this);
  return true;
}

bool AnimationPlayer::playDefault() {
  if (defaultClip.empty()) {
    if (owner) owner->world().warn("animation player on '" + owner->name() + "': no default clip");
    return false;
  }
  return play(defaultClip);
}

}  // namespace engine
