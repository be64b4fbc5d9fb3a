// The interstitial advertising service the game talks to: the stand-in's break card on
// the desktop and in the browser, the publisher's ad network in the browser where the
// settings name one (platform/web/browser_ads.h), a scripted one in the tests.
#pragma once

#include <optional>
#include <string>

#include "engine/game_services.h"

namespace game {

// What an ad placement holds.
struct AdContent {
  enum class Kind { ShowAd, Other };
  Kind kind = Kind::ShowAd;
  std::string placement;
};

// An interstitial advertising service. Its clock (a stand-in becomes ready after a
// delay) is advanced by the world at the start of every frame.
class AdService : public engine::Clocked {
 public:
  virtual void initialize(const std::string& gameId, bool testMode) = 0;
  [[nodiscard]] virtual bool isReady(const std::string& placement) = 0;
  [[nodiscard]] virtual std::optional<AdContent> placementContent(const std::string& placement) = 0;
  virtual void show(const AdContent& content) = 0;
  void tick(double dt) override { (void)dt; }
};

}  // namespace game
