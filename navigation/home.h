// A return button that acts on press: the overlay at once, the main menu 1 s later,
// whatever the button's name and wherever the pointer is released. It has no sound.
#pragma once

#include "engine/behaviour.h"
#include "engine/object_ref.h"
#include "engine/registry.h"

namespace game {

class Home final : public engine::Behaviour {
 public:
  [[nodiscard]] bool isButton() const noexcept override { return true; }
  engine::ObjectRef EndScene;  // the overlay template

  static void reflect(engine::Fields<Home>& f) { f.field("EndScene", &Home::EndScene); }

  void onPointerDown() override;
};

}  // namespace game
