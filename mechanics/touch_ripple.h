// The answer to a touch on nothing in particular (sky, grass, a table, an empty place): a
// soft ring spreads where the finger landed, without a sound. It watches the pointer and
// takes nothing: it has no collider, so it never takes a press from a picture or a
// button and never stands in the way of a drop. A press on an object that answers by
// itself (a picture to drag, a poke, a button) is left to it; a target, or a picture
// already caught, only has its catching rule, and gets a ring.
//
// Its rings are the children of its object, laid out switched off; each touch takes the
// next one in turn, so that quick taps each show a ring and nothing is ever added.
#pragma once

#include <cstddef>
#include <string>

#include "engine/behaviour.h"
#include "engine/registry.h"

namespace game {

class TouchRipple final : public engine::Behaviour {
 public:
  std::string clip = "touch ripple";  // played by a ring from the moment it shows

  static void reflect(engine::Fields<TouchRipple>& f) { f.field("clip", &TouchRipple::clip); }

  void onUpdate() override;

 private:
  std::size_t next_ = 0;  // the ring the next touch takes
};

}  // namespace game
