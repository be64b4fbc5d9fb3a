/*
 * Each request goes out as an "ad" event first and reaches the service second, so the events
 * record what was asked, not how it went. initialize must come before show, whose event otherwise
 * carries an empty game_id.
 */
#include "ads/ad_requests.h"

#include "engine/world.h"

namespace game {

void AdRequests::initialize(engine::World& world, const std::string& gameId, bool testMode) {
  gameId_ = gameId;
  world.emit("ad", {{"action", "initialize"}, {"game_id", gameId}, {"test_mode", testMode}});
  service_.initialize(gameId, testMode);
}

void AdRequests::show(engine::World& world, const AdContent& content) {
  world.emit("ad", {{"action", "show"}, {"placement", content.placement}, {"game_id", gameId_}});
  service_.show(content);
}

void offerAds(engine::GameServices& services, AdService& service) {
  services.provide<AdService>(service);
  services.provide<AdRequests>(services.own<AdRequests>(service));
}

}  // namespace game
