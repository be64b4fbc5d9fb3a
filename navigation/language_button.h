// A button of the information screen's language panel: a click draws the grown-ups'
// texts in `language` from the next frame on, keeps the choice as the preference
// "Language" (which the next start takes over the system's languages) and hides
// `panel`. While its language is the one drawn, the button's `mark` is shown.
#pragma once

#include <string>

#include "engine/behaviour.h"
#include "engine/object_ref.h"
#include "engine/registry.h"

namespace game {

class LanguageButton final : public engine::Behaviour {
 public:
  [[nodiscard]] bool isButton() const noexcept override { return true; }
  std::string language;     // "de", as the translation's file name
  engine::ObjectRef mark;   // shown while `language` is the one drawn
  engine::ObjectRef panel;  // hidden once a language is chosen, usually ".."

  static void reflect(engine::Fields<LanguageButton>& f) {
    f.field("language", &LanguageButton::language)
        .field("mark", &LanguageButton::mark)
        .field("panel", &LanguageButton::panel);
  }

  void onStart() override;
  void onUpdate() override;
  void onClick() override;

 private:
  void showMark();
};

}  // namespace game
