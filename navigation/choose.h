// A chooser button: a press plays `sourse`; a click shows the overlay and, 1 s later,
// enters the first level of the chain that starts at the button's object name (the
// chains table, navigation/chains.h).
#pragma once

#include "engine/behaviour.h"
#include "engine/object_ref.h"
#include "engine/registry.h"

namespace game {

class Choose final : public engine::Behaviour {
 public:
  [[nodiscard]] bool isButton() const noexcept override { return true; }
  engine::ObjectRef obj;    // the overlay template
  engine::SoundRef sourse;  // played on every press

  static void reflect(engine::Fields<Choose>& f) { f.field("obj", &Choose::obj).field("sourse", &Choose::sourse); }

  void onPointerDown() override;
  void onClick() override;
};

}  // namespace game
