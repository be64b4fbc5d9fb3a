#include "navigation/choose.h"

#include <string_view>

#include "engine/game_object.h"
#include "navigation/chains.h"
#include "navigation/transitions.h"

namespace game {

namespace {

// A launcher spawns the overlay first, so a missing overlay launches nothing.
constexpr Transition launcher(const Chain& chain) { return {1.0, chain.first(), LeaveOrder::SpawnFirst, "obj"}; }

}  // namespace

void Choose::onPointerDown() {
  auto* s = require(sourse, "sourse");
  if (!s) return;
  s->play();
}

void Choose::onClick() {
  for (const Chain& chain : kChains) {
    if (object().name() != chain.button) continue;
    leaveScene(*this, obj, launcher(chain));
    return;
  }
}

}  // namespace game
