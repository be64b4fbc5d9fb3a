/*
 * Registers a Settings and a link check that refers to that same object; worlds that were offered
 * none share one set of defaults.
 */
#include "game_settings/settings_service.h"

#include "engine/world.h"

namespace game {

void offerSettings(engine::GameServices& services, const Settings& settings) {
  services.provide<const Settings>(settings);
  services.provide<const engine::LinkCheck>(services.own<StoreLinkCheck>(settings));
}

const Settings& settingsOf(const engine::World& world) {
  static const Settings kDefaults;
  const Settings* offered = world.service<const Settings>();
  return offered ? *offered : kDefaults;
}

}  // namespace game
