// A grown-up question answered on a keypad: the panel shows a sum ("7 + 5 = ?") and ten
// digit keys; typing the answer's digits in order shows the way on (`unlock`: the right
// answer that enters "Info", or the store button). A small child does not get through by
// trying: the first wrong digit plays the wrong-answer sound, shows that key's mark for
// 0.5 s and then closes the panel, and a press on the backdrop around the card closes it
// at once. Either way the whole gate then rests for a few seconds, in which the menu's
// question buttons show nothing, and the next try starts afresh.
#pragma once

#include <string>

#include "engine/behaviour.h"
#include "engine/object_ref.h"
#include "engine/registry.h"
#include "engine/routine.h"

namespace engine {
class World;
}

namespace game {

class GateQuestion final : public engine::Behaviour {
 public:
  std::string answer;         // the digits to type, in order ("12")
  engine::ObjectRef keys;     // the keypad, hidden once the answer is typed
  engine::ObjectList slots;   // one per digit of the answer: shows the digit typed there
  engine::ObjectRef unlock;   // the way on, shown once the whole answer is typed
  engine::SoundRef source;    // the wrong-answer sound

  static void reflect(engine::Fields<GateQuestion>& f) {
    f.field("answer", &GateQuestion::answer)
        .field("keys", &GateQuestion::keys)
        .field("slots", &GateQuestion::slots)
        .field("unlock", &GateQuestion::unlock)
        .field("source", &GateQuestion::source);
  }

  // A click on the panel itself, the backdrop around the card: closes it, and the gate rests.
  void onClick() override;

  // Starts the question afresh; the menu calls it each time it shows the panel: nothing
  // typed, the keypad shown with every mark hidden, the way on hidden.
  void ask();
  // A click on the key `key` showing `digit`.
  void type(int digit, engine::GameObject& key);

  // True while the gate rests after a wrong try: the question buttons show nothing.
  [[nodiscard]] static bool resting(const engine::World& world) noexcept;
  // Ends a rest (a new run of the program starts without one).
  static void resetRest() noexcept;

  static constexpr double kMarkSeconds = 0.5;  // a wrong key's mark shows this long, then the panel closes
  static constexpr double kRestSeconds = 5.0;  // the gate rests this long after a wrong try
  // The sprite that shows digit d in a slot and on its key: "digit_<d>".
  [[nodiscard]] static std::string digitSprite(int digit);

 private:
  // A wrong try: the sound, the rest, and the panel closes (after the mark, if a key was wrong).
  void wrongTry(engine::GameObject* key);
  engine::Routine closeAfterMark(engine::ObjectRef mark);
  void close();

  std::string typed_;
  bool closing_ = false;  // a wrong key's mark shows; the panel closes next
};

}  // namespace game
