/*
 * Works out how a clip changes a picture at a given moment, as one keyframe computed from the
 * arguments alone. sampleClip blends the two keys around the time; calmed reduces a finished key
 * to its colour and a fade.
 */
#include "engine/animation.h"

#include <cmath>

namespace engine {

namespace {
float lerp(float a, float b, float k) noexcept { return a + (b - a) * k; }
std::uint8_t lerp8(std::uint8_t a, std::uint8_t b, float k) noexcept {
  return static_cast<std::uint8_t>(std::lround(lerp(float(a), float(b), k)));
}
}  // namespace

Keyframe sampleClip(const AnimationClip& clip, double t) noexcept {
  if (clip.keys.empty()) return {};
  // A loop's exact end wraps to 0. The duration check keeps fmod from dividing by zero.
  if (clip.loop && clip.duration > 0) t = std::fmod(t, clip.duration);
  if (t <= clip.keys.front().t) return clip.keys.front();
  // Relies on sorted keys: with keys at 0 and 2, t = 0.5 gives k = 0.25.
  for (std::size_t i = 1; i < clip.keys.size(); ++i) {
    const Keyframe& a = clip.keys[i - 1];
    const Keyframe& b = clip.keys[i];
    if (t <= b.t) {
      const double span = b.t - a.t;
      const float k = span > 0 ? static_cast<float>((t - a.t) / span) : 1.0f;
      Keyframe out;
      out.t = t;
      out.scale = lerp(a.scale, b.scale, k);
      out.rotation = lerp(a.rotation, b.rotation, k);
      out.offset = {lerp(a.offset.x, b.offset.x, k), lerp(a.offset.y, b.offset.y, k)};
      out.tint = {lerp8(a.tint.r, b.tint.r, k), lerp8(a.tint.g, b.tint.g, k), lerp8(a.tint.b, b.tint.b, k),
                  lerp8(a.tint.a, b.tint.a, k)};
      return out;
    }
  }
  return clip.keys.back();
}

Keyframe calmed(const Keyframe& key, double t) noexcept {
  Keyframe k;
  k.t = key.t;
  k.tint = key.tint;
  if (t < kCalmFadeSeconds) {
    const double from = 0.4;  // the share of its colour a picture starts the fade with
    // Halfway, at 0.125 s, the share is 0.7, so an alpha of 200 becomes 140. Using `t` rather than
    // key.t matters for loops, whose sampled time wraps.
    const double share = from + (1 - from) * (t < 0 ? 0 : t / kCalmFadeSeconds);
    k.tint.a = static_cast<std::uint8_t>(std::lround(static_cast<double>(key.tint.a) * share));
  }
  return k;
}

}  // namespace engine
