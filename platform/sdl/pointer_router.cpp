/*
 * Sends each pointer event either to the cover or, as a world point, to the game. handle() decides
 * event by event, while frame() has to run regularly, since it alone notices the cover appearing
 * over a press already under way.
 */
#include "platform/sdl/pointer_router.h"

namespace desktop {

int FingerIds::id(long long platformFinger) {
  auto [it, fresh] = ids_.try_emplace(platformFinger, 0);
  if (fresh) {
    it->second = next_;
    // Wraps to 1, not 0, which is the mouse's.
    next_ = next_ >= 1000000 ? 1 : next_ + 1;
  }
  return it->second;
}

void PointerRouter::handle(const PointerInput& in) {
  using K = PointerInput::Kind;
  const bool covering = cover_ && cover_->covering();
  if (in.kind == K::Cancel) {
    coverPress_.reset();
    game_.cancel();
    return;
  }
  if (coverPress_ && in.finger == *coverPress_) {
    // A press that began on the cover stays the cover's until that finger lifts.
    if (in.kind == K::Up) {
      coverPress_.reset();
      // If the cover has gone meanwhile, the release is swallowed: the game never saw this press
      // go down.
      if (covering)
        cover_->tap(in.pixel.x / static_cast<float>(camera_.width()),
                    in.pixel.y / static_cast<float>(camera_.height()));
    }
    return;
  }
  if (covering) {
    // Only the first finger down can tap; others are ignored meanwhile.
    if (in.kind == K::Down && !coverPress_) coverPress_ = in.finger;
    return;
  }
  const engine::Vec2 at = camera_.pixelToWorld(in.pixel);
  switch (in.kind) {
    case K::Down:
      game_.down(in.finger, at);
      break;
    case K::Move:
      game_.move(in.finger, at);
      break;
    case K::Up:
      game_.up(in.finger, at);
      break;
    case K::Cancel:
      break;
  }
}

void PointerRouter::frame() {
  const bool covering = cover_ && cover_->covering();
  if (covering && !wasCovering_) game_.cancel();
  wasCovering_ = covering;
}

}  // namespace desktop
