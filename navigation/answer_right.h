// An object that hides itself (and everything beneath it) 0.8 s after it is pressed.
#pragma once

#include "engine/behaviour.h"
#include "engine/routine.h"

namespace game {

class AnswerRight final : public engine::Behaviour {
 public:
  [[nodiscard]] bool isButton() const noexcept override { return true; }
  void onPointerDown() override;

  static constexpr double kHideSeconds = 0.8;

 private:
  engine::Routine _answerWrong();  // deactivates the own object after kHideSeconds
};

}  // namespace game
