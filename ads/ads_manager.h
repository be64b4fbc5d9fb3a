// Asks the ad service for an interstitial video whenever it starts while the ad
// counter is a multiple of seven (0 included).
#pragma once

#include <string>

#include "engine/behaviour.h"
#include "engine/registry.h"
#include "engine/routine.h"

namespace game {

class AdsManager final : public engine::Behaviour {
 public:
  // The ad placement to show.
  std::string placementId = "video";
  static void reflect(engine::Fields<AdsManager>& f) { f.field("placementId", &AdsManager::placementId); }

  // Initialises the service (every start), then requests an ad when the count calls for one.
  void onStart() override;
  // Requests an ad at once, whatever the count; for a control that scene content binds.
  void ShowAd();

  // Polls the placement every quarter second until it is ready, then shows its content
  // when that is an ad. Ends with the scene if the placement never becomes ready.
  engine::Routine ShowAdWhenReady();

  // Seconds between two readiness queries.
  static constexpr double kPollSeconds = 0.25;
  // An ad is requested when the count is a multiple of this.
  static constexpr int kEvery = 7;

 private:
  // The ad service's game identifier, taken from the settings on start.
  std::string gameid;
};

}  // namespace game
