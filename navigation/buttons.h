// A return button that acts on click: a press plays `sourse`; a click on an object
// named "MainMenu" enters the main menu 1 s later and shows the overlay at once. On an
// object of any other name it only plays its sound. Every frame it writes "ok" to the
// debug log when more than one scene is loaded (the game loads one at a time).
#pragma once

#include "engine/behaviour.h"
#include "engine/object_ref.h"
#include "engine/registry.h"

namespace game {

class Buttons final : public engine::Behaviour {
 public:
  [[nodiscard]] bool isButton() const noexcept override { return true; }
  engine::SoundRef sourse;     // played on every press
  engine::ObjectRef EndScene;  // the overlay template

  static void reflect(engine::Fields<Buttons>& f) {
    f.field("sourse", &Buttons::sourse).field("EndScene", &Buttons::EndScene);
  }

  void onPointerDown() override;
  void onClick() override;
  void onUpdate() override;
};

}  // namespace game
