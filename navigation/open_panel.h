// A button that shows a panel laid out hidden (the information screen's languages); the
// panel's own close button (ClosePanel) hides it again.
#pragma once

#include "engine/behaviour.h"
#include "engine/object_ref.h"
#include "engine/registry.h"

namespace game {

class OpenPanel final : public engine::Behaviour {
 public:
  [[nodiscard]] bool isButton() const noexcept override { return true; }
  engine::ObjectRef panel;  // the panel to show

  static void reflect(engine::Fields<OpenPanel>& f) { f.field("panel", &OpenPanel::panel); }

  void onClick() override;
};

}  // namespace game
