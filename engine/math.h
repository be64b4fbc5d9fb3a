// Small vector types in world units (y up) and the one-step move used by every glide.
#pragma once

#include <cmath>

namespace engine {

struct Vec2 {
  float x = 0;
  float y = 0;
  friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
  float x = 0;
  float y = 0;
  float z = 0;
  friend bool operator==(const Vec3&, const Vec3&) = default;
  [[nodiscard]] Vec2 xy() const noexcept { return {x, y}; }
};

inline Vec3 operator+(Vec3 a, Vec3 b) noexcept { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) noexcept { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec2 operator+(Vec2 a, Vec2 b) noexcept { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) noexcept { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, float s) noexcept { return {a.x * s, a.y * s}; }

// Straight-line distance in the x-y plane.
[[nodiscard]] inline float distance(Vec2 a, Vec2 b) noexcept {
  return std::hypot(a.x - b.x, a.y - b.y);
}

// One step from `from` toward `to` of at most `step`; never overshoots the target.
[[nodiscard]] inline Vec2 moveTowards(Vec2 from, Vec2 to, float step) noexcept {
  const float d = distance(from, to);
  if (d <= step || d == 0.0f) return to;
  const float k = step / d;
  return {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k};
}

}  // namespace engine
