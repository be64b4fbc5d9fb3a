// Playing with keys: a ring marks the focused thing, Tab and the arrows move it, Space or
// Enter choose it, and on a keypad the digits type.
//
// The focus moves, in reading order (rows from the top, each from the left), over the
// pictures the child can lift, or over the places once one is lifted (TapToPlace), and
// then over the buttons that a tap would reach now (a button under an open panel is not
// one of them): in a level the home button comes last. Choosing is a tap by the game's
// own finger (World::kGameFinger) at the focused thing, so it does what a tap there does:
// lifts, places, presses the button. A digit key taps the keypad's key of that digit.
//
// One switch: the preference `Scanning` says how the focus moves: "off" (the default:
// nothing shows and nothing is reported until the first key), "step" (the ring shows from
// the start and moves by the keys) or "auto" (it moves on by itself every `ScanSeconds`,
// 1 to 5, default 2, and Space, Enter or a tap anywhere chooses: `switchCover`, shown
// only then, takes every touch, and steps aside while the game's finger taps and carries).
// A change applies at once. Every move of the focus is the event
// {"event":"focus","object":NAME}.
//
// The ring (`ring`, with shapes of its own and beneath it) is sized to the focused thing,
// `margin` beyond its collider, and breathes by `pulse` of its size every `pulseSeconds`
// (it holds still with less motion).
#pragma once

#include <vector>

#include "engine/behaviour.h"
#include "engine/keys.h"
#include "engine/math.h"
#include "engine/object_ref.h"
#include "engine/registry.h"

namespace game {

class FocusRing final : public engine::Behaviour {
 public:
  engine::ObjectRef ring;
  engine::ObjectRef switchCover;
  float margin = 0.3f;
  float pulse = 0.08f;
  float pulseSeconds = 1.2f;

  static void reflect(engine::Fields<FocusRing>& f) {
    f.field("ring", &FocusRing::ring)
        .field("switchCover", &FocusRing::switchCover)
        .field("margin", &FocusRing::margin)
        .field("pulse", &FocusRing::pulse)
        .field("pulseSeconds", &FocusRing::pulseSeconds);
  }

  void onStart() override;
  void onUpdate() override;

  // What the focus moves over now, in its order.
  [[nodiscard]] std::vector<engine::GameObject*> focusOrder() const;
  // The focused object; none before the first key.
  [[nodiscard]] engine::ObjectRef focused() const noexcept { return focused_; }

  // Moves the focus `step` places on (back when negative), round the order.
  void moveFocus(int step);
  // Chooses the focused thing (focuses the first when nothing is).
  void choose();

 private:
  enum class Scanning { Off, Step, Auto };
  [[nodiscard]] Scanning scanning() const;
  [[nodiscard]] double scanSeconds() const;
  void scan(Scanning mode);
  void press(engine::Key key);
  void typeDigit(int digit);
  void tapAt(engine::Vec2 at);
  void focus(engine::GameObject* object);
  void drawRing();

  engine::ObjectRef taps_;  // the level's TapToPlace, found at the start (none in a menu)
  engine::ObjectRef focused_;
  bool releaseNext_ = false;  // the game's finger is down: it lifts in the next frame
  engine::Vec2 tapAt_;
  double nextScan_ = 0;       // when automatic scanning moves the focus on
  int coverRest_ = 0;         // frames the switch cover still stands aside
  bool coverPressed_ = false;  // the child's finger is down on the switch cover
};

}  // namespace game
