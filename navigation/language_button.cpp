#include "navigation/language_button.h"

#include "engine/game_object.h"
#include "engine/language.h"
#include "engine/world.h"

namespace game {

void LanguageButton::onStart() { showMark(); }

// Another button may have changed the language: every button follows it.
void LanguageButton::onUpdate() { showMark(); }

void LanguageButton::onClick() {
  if (language.empty()) {
    reportMissing("language");
    return;
  }
  world().setPreference(engine::kLanguageKey, language);  // kept before anything can fail
  world().setLanguage(language);
  showMark();
  auto* p = require(panel, "panel");
  if (!p) return;
  p->setActive(false);
}

void LanguageButton::showMark() {
  auto* m = world().find(mark);
  if (!m) return;
  const bool on = world().language() == language;
  if (m->activeSelf() != on) m->setActive(on);
}

}  // namespace game
