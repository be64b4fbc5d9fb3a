#include "ads/register_ads.h"

#include "engine/registry.h"

namespace game {

void registerAds(engine::Registry& registry) { (void)registry; }

}  // namespace game
