// The information screen's privacy text, which says whether the game shows ads: where the
// settings name a web publisher, its picture becomes `withWebAds` (the text that says
// the web version shows ads from the named network, tagged for children and never
// personalised); else it keeps the one laid out (a break screen of the game's own).
#pragma once

#include <string>

#include "engine/behaviour.h"
#include "engine/registry.h"

namespace game {

class PrivacyText final : public engine::Behaviour {
 public:
  std::string withWebAds;  // the text's picture where the settings name a web publisher

  static void reflect(engine::Fields<PrivacyText>& f) { f.field("withWebAds", &PrivacyText::withWebAds); }

  void onStart() override;
};

}  // namespace game
