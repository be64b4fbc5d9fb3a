// The browser build's port: the page's canvas, its storage and its animation frames.
#include "apps/game/game_port.h"
#include "platform/web/browser_backend.h"
#include "platform/web/browser_preferences.h"

namespace game {

desktop::SdlStyle portStyle() { return web::browserStyle(); }

std::unique_ptr<engine::PreferenceStore> makePreferences(const desktop::LaunchOptions& /*options*/,
                                                         engine::Diagnostics& diag) {
  return std::make_unique<web::BrowserPreferences>(diag);  // the page's storage, written at each change
}

std::unique_ptr<desktop::SdlBackend> makeBackend(desktop::Window& window, desktop::Graphics& graphics,
                                                 engine::PreferenceStore& prefs, engine::Diagnostics& diag,
                                                 synth::SoundRecipe sounds, desktop::StartClock& clock,
                                                 bool startTimes) {
  return std::make_unique<web::BrowserBackend>(window, graphics, prefs, diag, std::move(sounds), clock, startTimes);
}

}  // namespace game
