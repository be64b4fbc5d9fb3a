// The browser port: the game on the page's canvas. It draws, hears input and plays sound
// with the same SDL pieces as the desktop (emscripten's SDL2), and differs where the page
// does: the browser owns the loop (a frame per animation frame, browser_loop.h), the
// preferences live in the page's storage, the languages are the browser's, the atlas
// pages are pictures the page decodes, the page hears of each scene entered and of the
// first frame, the sound opens with the second frame, and a game stopped for good aborts.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/sdl_backend.h"
#include "platform/web/browser_ads.h"

namespace web {

// How the browser build starts (see desktop::SdlStyle).
[[nodiscard]] desktop::SdlStyle browserStyle();

class BrowserBackend final : public desktop::SdlBackend {
 public:
  // What the game does when another tab has changed a stored choice (the page's storage
  // event): the game's own rule, given by the composition root.
  using StoredChoiceChanged = std::function<void(engine::World&)>;

  // As desktop::SdlBackend; the game's debug log goes to stdout, which the page shows as
  // its console's log (the lines that are not events).
  BrowserBackend(desktop::Window& window, desktop::Graphics& graphics, engine::PreferenceStore& prefs,
                 engine::Diagnostics& diag, desktop::RecipeSource sounds, desktop::StartClock& clock, bool startTimes,
                 StoredChoiceChanged storedChoiceChanged);

  [[nodiscard]] std::vector<std::string> preferredLanguages() override;
  [[nodiscard]] bool prefersLessMotion() override;
  void sceneEntered(const std::string& name) override;
  // The Ad Placement API of the publisher's network (browser_ads.h), made at the first call.
  [[nodiscard]] game::AdService* adNetwork(const std::string& client, bool testMode) override;
  // A frame, then the sound switch passed on to the ad network.
  void step(double dt) override;
  [[nodiscard]] platform::LoopOwner loopOwner() const noexcept override { return platform::LoopOwner::Browser; }
  // A frame per animation frame (none while the page is hidden); never returns.
  void runLoop() override;

 private:
  void firstFramePresented() override;
  void laterFramePresented() override;
  bool handleOwnEvent(const SDL_Event& event) override;
  void stopped() override;

  StoredChoiceChanged storedChoiceChanged_;
  std::unique_ptr<BrowserAds> ads_;
};

}  // namespace web
