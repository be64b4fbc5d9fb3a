/*
 * Turns a running count of wrong tries into a rest from from_ to until_, on the caller's clock.
 */
#include "navigation/gate_rest.h"

#include <algorithm>

namespace game {

double GateRest::restAfter(int wrongInARow) noexcept {
  if (wrongInARow < 1) return 0.0;
  const auto at = std::min(static_cast<std::size_t>(wrongInARow), kRests.size()) - 1;
  return kRests[at];
}

void GateRest::forgetIfIdle(double now) noexcept {
  if (now - lastTry_ >= kForgetSeconds) wrongInARow_ = 0;
  lastTry_ = now;
}

void GateRest::wrongTry(double now) noexcept {
  // Must come before the increment: after 600 s without a try the count drops to 0, so this try
  // counts as the first and rests 5 s.
  forgetIfIdle(now);
  ++wrongInARow_;
  from_ = now;
  until_ = now + restAfter(wrongInARow_);
}

void GateRest::rightAnswer(double now) noexcept {
  lastTry_ = now;
  wrongInARow_ = 0;
}

double GateRest::remaining(double now) const noexcept {
  if (!resting(now) || until_ <= from_) return 0.0;
  return std::clamp((until_ - now) / (until_ - from_), 0.0, 1.0);
}

}  // namespace game
