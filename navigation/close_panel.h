// The close button of a question panel: a click hides the panel without an answer, so a
// grown-up gate opened by chance does not trap the child.
#pragma once

#include "engine/behaviour.h"
#include "engine/object_ref.h"
#include "engine/registry.h"

namespace game {

class ClosePanel final : public engine::Behaviour {
 public:
  [[nodiscard]] bool isButton() const noexcept override { return true; }
  engine::ObjectRef panel;  // the panel to hide, usually ".."

  static void reflect(engine::Fields<ClosePanel>& f) { f.field("panel", &ClosePanel::panel); }

  void onClick() override;
};

}  // namespace game
