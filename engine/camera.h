// The main camera: shows the design area (x in [-8.9, 8.9], y in [-5, 5]) whole and
// centred, as large as the drawable allows. On other screen shapes the extra space
// shows more of the world around it (the background). Pure math, no platform.
#pragma once

#include "engine/math.h"

namespace engine {

// Half the design area's width and height, world units.
inline constexpr float kDesignHalfWidth = 8.9f;
inline constexpr float kDesignHalfHeight = 5.0f;

// A rectangle in drawable pixels: origin top-left, y down.
struct PixelRect {
  float x = 0, y = 0, w = 0, h = 0;
};

// A rectangle in world units, y up.
struct WorldRect {
  float left = 0, bottom = 0, right = 0, top = 0;
};

class Camera {
 public:
  // A camera for a drawable of width × height pixels (sizes below 1 count as 1).
  Camera(int width, int height) noexcept;

  [[nodiscard]] int width() const noexcept { return width_; }
  [[nodiscard]] int height() const noexcept { return height_; }
  // Pixels per world unit, the same along both axes.
  [[nodiscard]] float pixelsPerUnit() const noexcept { return scale_; }
  // A world point in drawable pixels.
  [[nodiscard]] Vec2 worldToPixel(Vec2 world) const noexcept;
  // A drawable pixel as a world point; the inverse of worldToPixel.
  [[nodiscard]] Vec2 pixelToWorld(Vec2 pixel) const noexcept;
  // Where the design area lands on the drawable.
  [[nodiscard]] PixelRect designArea() const noexcept;
  // The part of the world the whole drawable shows.
  [[nodiscard]] WorldRect visibleWorld() const noexcept;

 private:
  int width_;
  int height_;
  float scale_;
};

// A point in window coordinates (what mouse events report) in drawable pixels: a
// high-DPI window has more drawable pixels than window units.
[[nodiscard]] Vec2 windowToDrawable(Vec2 point, int windowWidth, int windowHeight, int drawableWidth,
                                    int drawableHeight) noexcept;

}  // namespace engine
