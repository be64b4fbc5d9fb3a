#include "ads/ads_manager.h"

#include "ads/ads_count.h"
#include "engine/world.h"

namespace game {

void AdsManager::onStart() {
  gameid = world().settings().adsGameId;
  world().adsInitialize(gameid, false);  // test mode is never used in the game
  if (AdsCount::adsCount % kEvery != 0) return;
  world().log("work!");
  startRoutine(ShowAdWhenReady());
}

void AdsManager::ShowAd() { startRoutine(ShowAdWhenReady()); }

engine::Routine AdsManager::ShowAdWhenReady() {
  // No limit on the attempts: a service that never gets ready keeps this polling until
  // the scene goes, which ends the routine with its behaviour.
  while (!world().adsIsReady(placementId)) co_await engine::waitSeconds(kPollSeconds);
  const auto content = world().adsContent(placementId);
  if (!content || content->kind != engine::AdContent::Kind::ShowAd) co_return;
  // Nothing waits for the ad to end or reacts to how it went.
  world().adsShow(*content);
}

}  // namespace game
