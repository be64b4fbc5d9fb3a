// A stand-in for an interstitial ad network, used by the desktop build, and by the web
// build where the settings name no publisher.
//
// It becomes ready a short while after it is initialised, and "showing an ad" opens a
// full-screen break card that belongs to the game itself: no advertiser, no network, no
// identifier of the device or the child leaves the program. The game underneath goes
// on as before; the card only covers the screen until its ring has filled (it then
// closes by itself) or its close button is tapped. The platform draws the card from the
// state below and routes taps to hitClose().
#pragma once

#include <optional>
#include <string>

#include "ads/ad_service.h"

namespace platform {

// A rectangle in normalised screen coordinates: x to the right, y down, both in [0, 1].
struct NormRect {
  float x = 0, y = 0, w = 0, h = 0;
  [[nodiscard]] constexpr bool contains(float px, float py) const noexcept {
    return px >= x && px <= x + w && py >= y && py <= y + h;
  }
};

class StandinAds final : public game::AdService {
 public:
  // Seconds from initialising (or closing a card) until the placement is ready again.
  static constexpr double kDefaultReadyDelay = 2.0;
  // Seconds the card's ring takes to fill; the card closes by itself then.
  static constexpr double kCardSeconds = 5.0;
  // Where the close button sits on the card: the top right corner, large enough for a
  // grown-up's finger.
  static constexpr NormRect kCloseButton{0.86f, 0.03f, 0.11f, 0.11f};

  explicit StandinAds(double readyDelay = kDefaultReadyDelay) : readyDelay_(readyDelay) {}

  // ---- game::AdService
  // The first call starts the ready delay; later calls (every scene with an ad manager
  // initialises again) keep the state the service already has.
  void initialize(const std::string& gameId, bool testMode) override;
  // Ready once initialised, the delay has passed and no card is showing.
  [[nodiscard]] bool isReady(const std::string& placement) override;
  // An ad for the placement while it is ready, nothing otherwise.
  [[nodiscard]] std::optional<game::AdContent> placementContent(const std::string& placement) override;
  // Opens the break card for content of the show-an-ad kind; ignored while one is open.
  void show(const game::AdContent& content) override;
  // Advances the ready delay and the time the card has been shown; closes the card once
  // its ring is full.
  void tick(double dt) override;

  // ---- for the platform that draws the card
  // Sets the delay; takes effect for the next wait.
  void setReadyDelay(double seconds) noexcept { readyDelay_ = seconds; }
  [[nodiscard]] double readyDelay() const noexcept { return readyDelay_; }
  // True while the break card covers the screen (the game's own taps do not reach it).
  [[nodiscard]] bool cardVisible() const noexcept { return visible_; }
  // Seconds the current card has been shown (0 when none is).
  [[nodiscard]] double secondsShown() const noexcept { return visible_ ? shown_ : 0.0; }
  // How full the card's ring is, from 0 as it opens to 1 as it closes (0 with no card).
  [[nodiscard]] double ringFilled() const noexcept;
  // The placement the open card was shown for.
  [[nodiscard]] const std::string& cardPlacement() const noexcept { return placement_; }
  // Closes the open card; false (and nothing changes) with none.
  bool close() noexcept;
  // A tap at (x, y), normalised: closes the card when it lands on its close button.
  // Returns true when the card was closed.
  bool hitClose(float x, float y) noexcept;

  // The game identifier and test flag it was last initialised with, for diagnostics.
  [[nodiscard]] const std::string& gameId() const noexcept { return gameId_; }
  [[nodiscard]] bool testMode() const noexcept { return testMode_; }

 private:
  // Absorbs the rounding of many small frame times adding up to a whole delay.
  static constexpr double kSlack = 1e-9;

  double readyDelay_;
  bool initialized_ = false;
  double waited_ = 0;  // seconds since initialising or since the last card closed
  bool visible_ = false;
  double shown_ = 0;
  std::string placement_;
  std::string gameId_;
  bool testMode_ = false;
};

}  // namespace platform
