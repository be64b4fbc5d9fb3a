// The desktop build's port: the SDL window with its own loop.
#include "apps/game/game_port.h"
#include "platform/common/file_preferences.h"
#include "platform/common/memory_preferences.h"
#include "platform/sdl/desktop_services.h"

namespace game {

desktop::SdlStyle portStyle() {
  desktop::SdlStyle style;
  style.firstPageAhead = true;
  return style;
}

std::variant<std::unique_ptr<engine::PreferenceStore>, std::string> makePreferences(
    const desktop::LaunchOptions& options, engine::Diagnostics& diag) {
  // The default location is looked up only when no file was named.
  const std::optional<std::string> file = options.prefsFile ? options.prefsFile : desktop::defaultPreferencesFile(diag);
  // With no file to write to, the game still starts, but its preferences last only as long as this
  // store.
  if (!file) return std::make_unique<platform::MemoryPreferences>();
  // Tested before the store is made, so an unusable path reaches the caller as a message instead
  // of a store.
  if (auto why = platform::preferencesPathProblem(*file)) return *why;
  return std::make_unique<platform::FilePreferences>(*file, diag);
}

std::unique_ptr<desktop::SdlBackend> makeBackend(desktop::Window& window, desktop::Graphics& graphics,
                                                 engine::PreferenceStore& prefs, engine::Diagnostics& diag,
                                                 desktop::RecipeSource sounds, desktop::StartClock& clock,
                                                 bool startTimes) {
  auto backend =
      std::make_unique<desktop::SdlBackend>(window, graphics, prefs, diag, std::move(sounds), clock, startTimes);
  // Closed while quiet, SDL's sound device stops waking the program for every buffer.
  backend->setSoundRests(true);
  return backend;
}

// Nothing has to be stopped here: the status is handed back unchanged for the program to exit
// with.
int startEnded(int status) { return status; }

}  // namespace game
