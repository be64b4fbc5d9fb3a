/*
 * Alternates between waiting and showing a card, with tick() advancing one counter or the other,
 * until a full ring or a tap on the button ends the card through close(), which restarts the wait.
 */
#include "platform/common/standin_ads.h"

#include <algorithm>

namespace platform {

void StandinAds::initialize(const std::string& gameId, bool testMode) {
  gameId_ = gameId;
  testMode_ = testMode;
  // A repeat call still updates the identifier and flag, but must not restart a running wait.
  if (initialized_) return;
  initialized_ = true;
  waited_ = 0;
}

bool StandinAds::isReady(const std::string& placement) {
  // Ten ticks of 0.1 add up to 0.9999999999999999, which without kSlack would miss a delay of 1.0
  // by one tick.
  return initialized_ && !visible_ && !placement.empty() && waited_ + kSlack >= readyDelay_;
}

std::optional<game::AdContent> StandinAds::placementContent(const std::string& placement) {
  if (!isReady(placement)) return std::nullopt;
  return game::AdContent{game::AdContent::Kind::ShowAd, placement};
}

void StandinAds::show(const game::AdContent& content) {
  if (content.kind != game::AdContent::Kind::ShowAd || visible_ || !initialized_) return;
  visible_ = true;
  shown_ = 0;
  placement_ = content.placement;
}

void StandinAds::tick(double dt) {
  if (!(dt > 0)) return;  // also ignores NaN
  if (!visible_) {
    if (initialized_) waited_ += dt;
    return;
  }
  shown_ += dt;
  if (shown_ + kSlack >= kCardSeconds) close();
}

// After 2.5 of the 5 seconds this gives 0.5.
double StandinAds::ringFilled() const noexcept { return visible_ ? std::min(1.0, shown_ / kCardSeconds) : 0.0; }

bool StandinAds::close() noexcept {
  if (!visible_) return false;
  visible_ = false;
  shown_ = 0;
  waited_ = 0;  // the next card needs the ready delay again, like a fresh ad load
  placement_.clear();
  return true;
}

bool StandinAds::hitClose(float x, float y) noexcept {
  if (!visible_ || !kCloseButton.contains(x, y)) return false;
  return close();
}

}  // namespace platform
