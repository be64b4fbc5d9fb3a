// The right answer of a grown-up question: a click on an object named "right" shows the
// overlay and enters "Info" 0.7 s later. On an object of any other name it does nothing.
#pragma once

#include "engine/behaviour.h"
#include "engine/object_ref.h"
#include "engine/registry.h"

namespace game {

class RightWrong final : public engine::Behaviour {
 public:
  [[nodiscard]] bool isButton() const noexcept override { return true; }
  engine::ObjectRef EndScene;  // the overlay template

  static void reflect(engine::Fields<RightWrong>& f) { f.field("EndScene", &RightWrong::EndScene); }

  void onClick() override;
};

}  // namespace game
