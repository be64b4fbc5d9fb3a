// The game's settings as a service of the world: the composition root offers them, the
// behaviours that need the store page or the ad service's identifier read them.
#pragma once

#include "engine/game_services.h"
#include "game_settings/settings.h"

namespace engine {
class World;
}

namespace game {

// Offers `settings` (which must outlive the worlds built with `services`) and the link
// check that opens only their store page.
void offerSettings(engine::GameServices& services, const Settings& settings);
// The settings offered to `world`, or the defaults when it was offered none.
[[nodiscard]] const Settings& settingsOf(const engine::World& world);

}  // namespace game
