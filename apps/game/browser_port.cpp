// The browser build's port: the page's canvas, its storage and its animation frames.
#include "apps/game/game_port.h"
#include "navigation/main_menu.h"
#include "navigation/scenes.h"
#include "platform/web/browser_backend.h"
#include "platform/web/browser_loop.h"
#include "platform/web/browser_preferences.h"

namespace game {

namespace {

// Another tab changed the stored sound choice: the main menu is entered anew, so that its
// audio button shows and applies the choice as it does at every entry (a tap then does
// what its picture shows); in any other scene the game's sound follows it at once.
void followStoredSound(engine::World& world) {
  const engine::SceneDef* scene = world.currentScene();
  if (scene && scene->name == scenes::kMainMenu.name)
    world.loadScene(scenes::kMainMenu.name);
  else
    world.setAudioPaused(!MainMenu::soundOn(world.preference(MainMenu::kMusicKey)));
}

}  // namespace

desktop::SdlStyle portStyle() { return web::browserStyle(); }

std::variant<std::unique_ptr<engine::PreferenceStore>, std::string> makePreferences(
    const desktop::LaunchOptions& /*options*/, engine::Diagnostics& diag) {
  return std::make_unique<web::BrowserPreferences>(diag);  // the page's storage, written at each change
}

std::unique_ptr<desktop::SdlBackend> makeBackend(desktop::Window& window, desktop::Graphics& graphics,
                                                 engine::PreferenceStore& prefs, engine::Diagnostics& diag,
                                                 desktop::RecipeSource sounds, desktop::StartClock& clock,
                                                 bool startTimes) {
  return std::make_unique<web::BrowserBackend>(window, graphics, prefs, diag, std::move(sounds), clock, startTimes,
                                               followStoredSound);
}

int startEnded(int status) {
  if (status != 0) web::stopGame();
  return status;
}

}  // namespace game
