// The browser's ad network: the Ad Placement API of the publisher the settings name.
// The page's side (browser_ads.js) loads the network's script (with the publisher's
// client, test mode and the child age treatment) and asks it for each break; this
// service is the game's side of it. While an ad covers the game, the game is paused as when the page is hidden
// (the pause given at construction); whatever the network answers, or if it never does,
// the break ends and the game goes on as if no ad had been due.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ads/ad_service.h"

namespace web {

class BrowserAds final : public game::AdService {
 public:
  // Pauses the game (true) while an ad shows, lets it go on (false) after.
  using Pause = std::function<void(bool)>;

  // Starts the page's side at once (the network's script loads while the game plays),
  // telling it whether the game's sound is on.
  BrowserAds(const std::string& client, bool testMode, bool soundOn, Pause pause);
  ~BrowserAds() override;
  BrowserAds(const BrowserAds&) = delete;
  BrowserAds& operator=(const BrowserAds&) = delete;

  // ---- game::AdService
  // The publisher came with the settings; the game's identifier is the stand-in's.
  void initialize(const std::string& /*gameId*/, bool /*testMode*/) override {}
  // Ready whenever no break is open: the network itself decides whether an ad is shown.
  [[nodiscard]] bool isReady(const std::string& placement) override;
  [[nodiscard]] std::optional<game::AdContent> placementContent(const std::string& placement) override;
  // Asks the network for a break named after the placement; ignored while one is open.
  void show(const game::AdContent& content) override;

  // The game's sound switch, passed on to the network when it changes.
  void soundIs(bool on);

  // ---- from the page (browser_ads.js), through the program's exported functions
  // An ad is about to cover the game.
  void adStarts();
  // The break is over (an ad shown or not): the game goes on, the next one may come.
  void breakEnds();
  // The service the page's calls reach; nullptr before one is made.
  [[nodiscard]] static BrowserAds* current() noexcept;

 private:
  Pause pause_;
  bool soundOn_;
  bool breakOpen_ = false;
  bool paused_ = false;
};

}  // namespace web
