/*
 * Maps between world units and drawable pixels with one scale and a centred origin. The y axis
 * flips on the way, since the world counts up and pixels count down.
 */
#include "engine/camera.h"

#include <algorithm>

namespace engine {

// The tighter axis sets the scale: 1000 × 1000 pixels gives min(1000 / 17.8, 1000 / 10), about
// 56.2 pixels per unit. Raising sizes to at least 1 keeps it above zero, so pixelToWorld can
// divide by it.
Camera::Camera(int width, int height) noexcept
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      scale_(std::min(static_cast<float>(width_) / (2 * kDesignHalfWidth),
                      static_cast<float>(height_) / (2 * kDesignHalfHeight))) {}

Vec2 Camera::worldToPixel(Vec2 world) const noexcept {
  return {static_cast<float>(width_) / 2 + world.x * scale_, static_cast<float>(height_) / 2 - world.y * scale_};
}

Vec2 Camera::pixelToWorld(Vec2 pixel) const noexcept {
  return {(pixel.x - static_cast<float>(width_) / 2) / scale_, (static_cast<float>(height_) / 2 - pixel.y) / scale_};
}

PixelRect Camera::designArea() const noexcept {
  const Vec2 topLeft = worldToPixel({-kDesignHalfWidth, kDesignHalfHeight});
  return {topLeft.x, topLeft.y, 2 * kDesignHalfWidth * scale_, 2 * kDesignHalfHeight * scale_};
}

WorldRect Camera::visibleWorld() const noexcept {
  const Vec2 topLeft = pixelToWorld({0, 0});
  const Vec2 bottomRight = pixelToWorld({static_cast<float>(width_), static_cast<float>(height_)});
  // Pixel y grows downwards, so the bottom comes from the bottom-right corner and the top from the
  // top-left.
  return {topLeft.x, bottomRight.y, bottomRight.x, topLeft.y};
}

// An 800-unit window over 1600 pixels doubles x. A window size of zero leaves that axis unscaled
// instead of dividing by zero.
Vec2 windowToDrawable(Vec2 point, int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) noexcept {
  const float sx = windowWidth > 0 ? static_cast<float>(drawableWidth) / static_cast<float>(windowWidth) : 1.0f;
  const float sy = windowHeight > 0 ? static_cast<float>(drawableHeight) / static_cast<float>(windowHeight) : 1.0f;
  return {point.x * sx, point.y * sy};
}

}  // namespace engine
