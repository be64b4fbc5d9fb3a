#include "ads/register_ads.h"

#include "ads/ac.h"
#include "ads/ads_count.h"
#include "ads/ads_manager.h"
#include "engine/registry.h"

namespace game {

void registerAds(engine::Registry& registry) {
  registry.add<AdsCount>("AdsCount");
  registry.add<AC>("AC");
  registry.add<AdsManager>("AdsManager");
  // The counter lives as long as the program: a restart begins again at 0.
  registry.addProgramReset([] { AdsCount::adsCount = 0; });
}

}  // namespace game
