/*
 * Ties each navigation behaviour class to the name it is registered under, and adds the gate's
 * reset to the registry's program resets.
 */
#include "navigation/register_navigation.h"

#include "engine/registry.h"
#include "navigation/answer_right.h"
#include "navigation/answer_wrong.h"
#include "navigation/buttons.h"
#include "navigation/choose.h"
#include "navigation/chooser_star.h"
#include "navigation/chooser_sticker.h"
#include "navigation/close_panel.h"
#include "navigation/gate_card.h"
#include "navigation/gate_key.h"
#include "navigation/gate_question.h"
#include "navigation/gate_rest_sign.h"
#include "navigation/home.h"
#include "navigation/language_button.h"
#include "navigation/main_menu.h"
#include "navigation/open_panel.h"
#include "navigation/preference_choice.h"
#include "navigation/privacy_text.h"
#include "navigation/right_wrong.h"

namespace game {

void registerNavigation(engine::Registry& registry) {
  // Name and type are separate arguments, so renaming a class leaves its registered string as it
  // was. A new behaviour needs its include above and a line of its own here.
  registry.add<MainMenu>("MainMenu");
  registry.add<Choose>("Choose");
  registry.add<ChooserSticker>("ChooserSticker");
  registry.add<ChooserStar>("ChooserStar");
  registry.add<Home>("Home");
  registry.add<Buttons>("Buttons");
  registry.add<RightWrong>("RightWrong");
  registry.add<AnswerWrong>("AnswerWrong");
  registry.add<AnswerRight>("AnswerRight");
  registry.add<ClosePanel>("ClosePanel");
  registry.add<GateQuestion>("GateQuestion");
  registry.add<GateKey>("GateKey");
  registry.add<GateCard>("GateCard");
  registry.add<GateRestSign>("GateRestSign");
  registry.add<LanguageButton>("LanguageButton");
  registry.add<OpenPanel>("OpenPanel");
  registry.add<PreferenceChoice>("PreferenceChoice");
  registry.add<PrivacyText>("PrivacyText");
  // The lambda captures nothing, so it stays valid after this function returns; resetGate is
  // called on the class, without any GateQuestion object.
  registry.addProgramReset([] { GateQuestion::resetGate(); });
}

}  // namespace game
