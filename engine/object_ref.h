// Typed handles that behaviours keep across frames instead of raw pointers. A handle
// to an object that no longer exists resolves to null through World::find.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

using ObjectId = std::uint64_t;

// A reference to a scene object (or to an overlay template); null when id is 0.
struct ObjectRef {
  ObjectId id = 0;
  [[nodiscard]] explicit operator bool() const noexcept { return id != 0; }
  friend bool operator==(const ObjectRef&, const ObjectRef&) = default;
};

// A reference to the audio source carried by an object.
struct SoundRef {
  ObjectRef object;
  [[nodiscard]] explicit operator bool() const noexcept { return bool(object); }
  friend bool operator==(const SoundRef&, const SoundRef&) = default;
};

// A picture, by its sprite name (the atlas maps names to pixels).
struct Sprite {
  std::string name;
  friend bool operator==(const Sprite&, const Sprite&) = default;
};

using ObjectList = std::vector<ObjectRef>;
using SpriteList = std::vector<Sprite>;
using IntList = std::vector<int>;

}  // namespace engine
