// Shows on a menu button that opens a grown-up question why it opens none while the gate
// rests, without words: the button's own picture makes way for an hourglass (`sign`), and
// a bar beneath it (`bar`, a rectangle) drains from its full width to nothing as the rest
// runs out. Both hide, and the picture shows again, when the rest ends.
#pragma once

#include "engine/behaviour.h"
#include "engine/object_ref.h"
#include "engine/registry.h"

namespace game {

class GateRestSign final : public engine::Behaviour {
 public:
  engine::ObjectRef sign;  // the hourglass, laid out hidden
  engine::ObjectRef bar;   // the draining bar, laid out hidden at its full width

  static void reflect(engine::Fields<GateRestSign>& f) {
    f.field("sign", &GateRestSign::sign).field("bar", &GateRestSign::bar);
  }

  void onStart() override;
  void onUpdate() override;

 private:
  float fullWidth_ = 0;  // the bar's width as laid out
  float left_ = 0;       // the bar's left end as laid out, relative to its parent
};

}  // namespace game
