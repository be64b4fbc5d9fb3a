/*
 * Counts how long the picture has stayed the same to decide whether the loop may sleep, and splits
 * the time slept into equal steps.
 */
#include "platform/sdl/idle.h"

#include <algorithm>
#include <cmath>

#include "engine/frame_order.h"

namespace desktop {

IdleGate::Picture IdleGate::snapshot(const engine::DrawList& list) {
  Picture p;
  p.background = list.background;
  p.items.reserve(list.items.size());
  for (const engine::DrawItem& d : list.items) p.items.push_back(drawnItem(d));
  return p;
}

void IdleGate::observe(const engine::DrawList& list) {
  Picture now = snapshot(list);
  if (haveLast_ && now == last_) {
    still_ = std::min(still_ + 1, kStillFrames);
  } else {
    // A new picture starts at 0, so it must be seen four times in a row to reach kStillFrames.
    still_ = 0;
    last_ = std::move(now);
    haveLast_ = true;
  }
}

bool IdleGate::canSleep(const Activity& a) const noexcept {
  return still_ >= kStillFrames && !a.animating && !a.audible && !a.pointerHeld && !a.loadPending && !a.coverShown &&
         !a.framesWanted;
}

std::vector<double> catchUpSteps(double seconds) {
  std::vector<double> steps;
  // Written this way round so that NaN returns here too.
  if (!(seconds > 0)) return steps;
  seconds = std::min(seconds, kLongestCatchUp);
  // The 1e-9 keeps rounding from adding a step: a quotient of 3.0000000001 gives 3, not 4. It can
  // also bring a tiny time to 0 steps, hence the minimum of 1 below.
  const auto n = static_cast<std::size_t>(std::ceil(seconds / engine::kMaxFrameTime - 1e-9));
  steps.assign(std::max<std::size_t>(n, 1), seconds / static_cast<double>(std::max<std::size_t>(n, 1)));
  return steps;
}

}  // namespace desktop
