// Animation clips as data: keyframes of the picture's scale, rotation, colour and
// offset. They never move the object itself, whose position the rules own.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/math.h"

namespace engine {

struct Keyframe {
  double t = 0;
  float scale = 1;
  float rotation = 0;  // degrees, counter-clockwise
  Vec2 offset;         // world units
  Color tint;          // multiplies the picture's colour
};

struct AnimationClip {
  std::string name;
  double duration = 0;
  bool loop = false;
  std::vector<Keyframe> keys;  // sorted by t
};

// The picture transform of a clip at time t (held at the last key when it has ended).
[[nodiscard]] Keyframe sampleClip(const AnimationClip& clip, double t) noexcept;

// The same key with less motion, for players who ask for it: no scale, turn or offset
// (confetti, shakes, wiggles and jumps stand still), only the clip's colour, and a short
// fade in over the clip's first kCalmFadeSeconds instead of the motion.
inline constexpr double kCalmFadeSeconds = 0.25;
[[nodiscard]] Keyframe calmed(const Keyframe& key, double t) noexcept;

using ClipLibrary = std::map<std::string, AnimationClip, std::less<>>;

}  // namespace engine
