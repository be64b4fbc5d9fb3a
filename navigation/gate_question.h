// A grown-up question answered on a keypad: each time the menu shows the panel it asks
// for three new digits (navigation/gate_answer.h), written as words in the grown-up's
// language ("four · two · seven", type 4 2 7), one word above each slot. Typing the
// digits in order shows the way on (`unlock`: the button that enters "Info", or the store
// button). A small child does not get through by trying: the first wrong digit plays the
// wrong-answer sound, shows that key's mark for 0.5 s and then closes the panel; a press
// on the card beside the keys, or on the backdrop around it, closes it at once. Either
// way the whole gate then rests, longer after each wrong try in a row
// (navigation/gate_rest.h), and the menu's question buttons show no question meanwhile.
#pragma once

#include <string>

#include "engine/behaviour.h"
#include "engine/object_ref.h"
#include "engine/registry.h"
#include "engine/routine.h"
#include "navigation/gate_rest.h"

namespace engine {
class World;
}

namespace game {

class GateQuestion final : public engine::Behaviour {
 public:
  engine::ObjectRef keys;     // the keypad, hidden once the answer is typed
  engine::ObjectList words;   // one per digit, left to right: shows that digit's word
  engine::ObjectList slots;   // one per digit, left to right: shows the digit typed there;
                              // its child "next", if any, rings it while it waits for its digit
  engine::ObjectRef unlock;   // the way on, shown once the whole answer is typed
  engine::SoundRef source;    // the wrong-answer sound
  // The languages written from the right ("ar fa he"): there the first digit's word
  // and slot are the rightmost ones.
  std::string rightToLeft;

  static void reflect(engine::Fields<GateQuestion>& f) {
    f.field("keys", &GateQuestion::keys)
        .field("words", &GateQuestion::words)
        .field("slots", &GateQuestion::slots)
        .field("unlock", &GateQuestion::unlock)
        .field("source", &GateQuestion::source)
        .field("rightToLeft", &GateQuestion::rightToLeft);
  }

  // A click on the panel itself, the backdrop around the card: a wrong try.
  void onClick() override;

  // Asks afresh; the menu calls it each time it shows the panel: a new answer, its words
  // shown, nothing typed, the keypad shown with every mark hidden, the way on hidden.
  void ask();
  // A click on the key `key` showing `digit`.
  void type(int digit, engine::GameObject& key);
  // A click on the card that is not on a key nor on a button of the card: a wrong try.
  void missed();

  // The digits this question wants, in order ("427"); empty before it is asked.
  [[nodiscard]] const std::string& answer() const noexcept { return answer_; }

  // The rest every question panel shares (one for the whole program).
  [[nodiscard]] static const GateRest& rest() noexcept;
  // True while the gate rests after a wrong try: the question buttons show nothing.
  [[nodiscard]] static bool resting(const engine::World& world) noexcept;
  // Forgets the rest, the wrong tries and the last answer (a new run of the program).
  static void resetGate() noexcept;

  static constexpr double kMarkSeconds = 0.5;  // a wrong key's mark shows this long, then the panel closes
  // The sprite that shows digit d in a slot and on its key: "digit_<d>".
  [[nodiscard]] static std::string digitSprite(int digit);
  // The sprite of the word for digit d, in the grown-up's language: "digit_word_<d>".
  [[nodiscard]] static std::string wordSprite(int digit);

 private:
  // A wrong try: the sound, the rest, and the panel closes (after the mark, if a key was wrong).
  void wrongTry(engine::GameObject* key);
  engine::Routine closeAfterMark(engine::ObjectRef mark);
  void close();
  // Where the i-th digit goes among the left-to-right words and slots.
  [[nodiscard]] std::size_t column(std::size_t i) const;
  // Rings the slot of the next digit to type, and no other (none once all are typed).
  void ringNextSlot();

  std::string answer_;
  std::string typed_;
  bool fromTheRight_ = false;  // the language of this showing is written from the right
  bool closing_ = false;       // a wrong key's mark shows; the panel closes next
};

}  // namespace game
