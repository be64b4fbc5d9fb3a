/*
 * Swaps the sprite's picture once, at start; an object without a sprite is left unchanged.
 */
#include "navigation/privacy_text.h"

#include "engine/world.h"
#include "game_settings/settings_service.h"

namespace game {

void PrivacyText::onStart() {
  if (!settingsOf(world()).webAds || withWebAds.empty()) return;
  if (engine::SpriteRenderer* text = object().sprite()) text->sprite = withWebAds;
}

}  // namespace game
