#include "ads/ads_manager.h"

#include "ads/ad_requests.h"
#include "ads/ads_count.h"
#include "engine/world.h"
#include "game_settings/settings_service.h"

namespace game {

void AdsManager::onStart() {
  AdRequests* ads = require(world().service<AdRequests>(), "ad service");
  if (!ads) return;
  gameid = settingsOf(world()).adsGameId;
  ads->initialize(world(), gameid, false);  // test mode is never used in the game
  if (AdsCount::adsCount % kEvery != 0) return;
  world().log("work!");
  startRoutine(ShowAdWhenReady());
}

void AdsManager::ShowAd() { startRoutine(ShowAdWhenReady()); }

engine::Routine AdsManager::ShowAdWhenReady() {
  // No limit on the attempts: a service that never gets ready keeps this polling until
  // the scene goes, which ends the routine with its behaviour.
  AdRequests* ads = require(world().service<AdRequests>(), "ad service");
  if (!ads) co_return;
  while (!ads->isReady(placementId)) co_await engine::waitSeconds(kPollSeconds);
  const auto content = ads->content(placementId);
  if (!content || content->kind != AdContent::Kind::ShowAd) co_return;
  // Nothing waits for the ad to end or reacts to how it went.
  ads->show(world(), *content);
}

}  // namespace game
