#include "platform/sdl/frame_interval.h"

#include <cmath>

namespace desktop {

double frameInterval(double seconds) noexcept {
  if (!std::isfinite(seconds) || seconds <= 0 || seconds > kLongestInterval) return kOrdinaryFrame;
  return seconds;
}

double frameInterval(std::uint64_t then, std::uint64_t now, std::uint64_t frequency) noexcept {
  // Unsigned ticks would wrap a step back into some 10^10 seconds.
  if (now < then) return kOrdinaryFrame;
  return frameInterval(static_cast<double>(now - then) / static_cast<double>(frequency));
}

}  // namespace desktop
