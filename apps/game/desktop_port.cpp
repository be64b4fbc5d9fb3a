// The desktop build's port: the SDL window with its own loop.
#include "apps/game/game_port.h"
#include "platform/common/file_preferences.h"
#include "platform/common/memory_preferences.h"
#include "platform/sdl/desktop_services.h"

namespace game {

desktop::SdlStyle portStyle() { return {}; }

std::unique_ptr<engine::PreferenceStore> makePreferences(const desktop::LaunchOptions& options,
                                                         engine::Diagnostics& diag) {
  const std::optional<std::string> file = options.prefsFile ? options.prefsFile : desktop::defaultPreferencesFile(diag);
  if (file) return std::make_unique<platform::FilePreferences>(*file, diag);
  return std::make_unique<platform::MemoryPreferences>();
}

std::unique_ptr<desktop::SdlBackend> makeBackend(desktop::Window& window, desktop::Graphics& graphics,
                                                 engine::PreferenceStore& prefs, engine::Diagnostics& diag,
                                                 desktop::RecipeSource sounds, desktop::StartClock& clock,
                                                 bool startTimes) {
  return std::make_unique<desktop::SdlBackend>(window, graphics, prefs, diag, std::move(sounds), clock, startTimes);
}

int startEnded(int status) { return status; }

}  // namespace game
