// What the game's behaviours ask of the ad service, as a service of the world: each
// initialisation and each ad shown is also reported as an "ad" event.
#pragma once

#include <optional>
#include <string>

#include "ads/ad_service.h"
#include "engine/game_services.h"

namespace engine {
class World;
}

namespace game {

class AdRequests {
 public:
  explicit AdRequests(AdService& service) : service_(service) {}
  void initialize(engine::World& world, const std::string& gameId, bool testMode);
  [[nodiscard]] bool isReady(const std::string& placement) { return service_.isReady(placement); }
  [[nodiscard]] std::optional<AdContent> content(const std::string& placement) {
    return service_.placementContent(placement);
  }
  void show(engine::World& world, const AdContent& content);

 private:
  AdService& service_;
  std::string gameId_;  // the identifier the service was last initialised with
};

// Offers `service` (which must outlive the worlds built with `services`, and is advanced
// by their frames) and the requests behaviours make of it. Offer it anew for each world:
// the requests remember the identifier of the world's last initialisation.
void offerAds(engine::GameServices& services, AdService& service);

}  // namespace game
