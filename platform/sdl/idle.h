// When the game may stop drawing: nothing moves (the picture has stayed the same for a
// few frames), nothing animates or sounds, no finger is down, no scene is about to load
// and no break card shows. The loop then sleeps until input or the next timed routine
// (engine/wake.h), and afterwards moves game time on by the time slept, in steps the
// world accepts.
#pragma once

#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/draw_list.h"
#include "platform/sdl/drawn_item.h"

namespace desktop {

// What keeps the loop running, gathered once a frame.
struct Activity {
  bool animating = false;     // a clip plays or a body falls
  bool audible = false;       // a voice can be heard
  bool pointerHeld = false;   // the primary pointer is down
  bool loadPending = false;   // a scene loads next frame
  bool coverShown = false;    // the break card is on screen
  bool framesWanted = false;  // a routine waits for the next frame
};

class IdleGate {
 public:
  // Frames the picture must stay the same before the loop may sleep.
  static constexpr int kStillFrames = 3;

  // After each frame, with the frame's draw list.
  void observe(const engine::DrawList& list);
  // Something outside the world changed the picture (a resize, a redraw request, input).
  void wake() noexcept { still_ = 0; }
  [[nodiscard]] bool canSleep(const Activity& activity) const noexcept;

 private:
  struct Picture {
    engine::Color background;
    std::vector<DrawnItem> items;
    friend bool operator==(const Picture&, const Picture&) = default;
  };
  static Picture snapshot(const engine::DrawList& list);

  Picture last_;
  bool haveLast_ = false;
  int still_ = 0;
};

// The most game time one catch-up covers (6,000 steps at the most): far more than any
// routine of the game waits, and a bound on the work after a clock that jumped.
inline constexpr double kLongestCatchUp = 600;
// Steps of at most the world's longest frame that add up to `seconds` (at most
// kLongestCatchUp; none for a time that is not a positive number). How long to sleep is
// the engine's rule for every platform (engine/wake.h).
[[nodiscard]] std::vector<double> catchUpSteps(double seconds);

}  // namespace desktop
