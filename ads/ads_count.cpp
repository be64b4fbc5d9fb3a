/*
 * Logs the counter without changing it, so the number depends on how many AC starts came before.
 */
#include "ads/ads_count.h"

#include <string>

#include "engine/world.h"

namespace game {

void AdsCount::onStart() { world().log(std::to_string(adsCount)); }

}  // namespace game
