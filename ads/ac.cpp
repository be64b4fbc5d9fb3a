/*
 * Raises the counter before logging it, so the first start after a reset logs 1.
 */
#include "ads/ac.h"

#include <string>

#include "ads/ads_count.h"
#include "engine/world.h"

namespace game {

void AC::onStart() {
  ++AdsCount::adsCount;
  world().log(std::to_string(AdsCount::adsCount));
}

}  // namespace game
