// The demonstration hand. When a level is entered for the first time in a run (after
// `firstDelay`, unless the child catches a picture first), and again whenever
// `idleSeconds` pass without a catch (counted from the last catch or the end of the last
// hint) while the level is unfinished, no finger is down and no scene change is on its
// way (World::leaving), a hand shows one right move:
// it comes to a picture that can still be caught, presses it, carries a see-through copy
// of it along a gentle curve to a target that would catch it, lifts, and fades with the
// copy. A touch stops it in the same frame. It only draws: its pictures have no collider,
// it never moves a picture and never sets a goal flag.
//
// After a child's quick tap has lifted a picture (TapToPlace), the next hint shows the
// tap way instead: the hand taps the picture (the copy stays on it), goes over to the
// target and taps there, and the copy is there. Its event says "way":"tap".
//
// The right target comes from the level's own rules (LevelRules). Each hint starts with
// the event {"event":"hint","picture":..,"target":..,"from":[x,y],"to":[x,y]} (the world
// positions of the picture and the target), and shows the next picture in scene order
// that can be caught, so that a child who waits sees every kind in turn.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>

#include "engine/behaviour.h"
#include "engine/color.h"
#include "engine/math.h"
#include "engine/object_ref.h"
#include "engine/registry.h"
#include "engine/routine.h"

namespace game {

class LevelRules;

class HintHand final : public engine::Behaviour {
 public:
  engine::ObjectRef hand;                // the hand's picture, hidden between hints
  engine::ObjectRef ghost;               // the copy it carries; its colour says how see-through it is
  float firstDelay = 1;                  // seconds into a level's first visit of the run before its first hint
  float idleSeconds = 6;                 // seconds without a catch or a hint before the next hint
  float reachSeconds = 0.6f;             // the hand comes in to the picture
  float pressSeconds = 0.3f;             // presses it
  float carrySeconds = 1.6f;             // carries the copy to the target
  float liftSeconds = 0.3f;              // lifts off the target
  float fadeSeconds = 0.5f;              // hand and copy fade away
  float arc = 1.0f;                      // how far the curve bows out from the straight line, world units
  float pressScale = 0.85f;              // the hand's size while it presses, against its own
  engine::Vec2 approach{1.2f, -1.6f};    // where the hand comes from, from the picture
  engine::Vec2 fingertip{0.25f, -0.5f};  // the hand's centre, from the point its finger touches

  static void reflect(engine::Fields<HintHand>& f);

  void onStart() override;
  void onUpdate() override;

  // True while a hint is on the screen.
  [[nodiscard]] bool showing() const noexcept { return showing_; }
  // Forgets which levels were entered (a fresh start of the program).
  static void resetRun() { visitedIn_.clear(); }

 private:
  struct Move {
    engine::ObjectRef picture;
    engine::ObjectRef target;
    engine::Vec2 from;
    engine::Vec2 to;
  };

  engine::Routine guide();
  // True when the quiet time is over and no finger is down.
  [[nodiscard]] bool due() const;
  // The next move to show; none, with `finished` set, once the level is won.
  [[nodiscard]] std::optional<Move> chooseMove(bool& finished);
  [[nodiscard]] std::optional<Move> nextMove(const LevelRules& rules);
  // Shows it is on and reports the hint.
  void begin(const Move& move);
  [[nodiscard]] bool touched() const;
  [[nodiscard]] bool stillPossible(const Move& move) const;
  void pose(const Move& move, double t);
  void place(engine::ObjectRef which, engine::Vec2 at, float scale, float alpha, engine::Vec2 size,
             engine::Color color);
  void hide();
  [[nodiscard]] double length() const noexcept;

  // Scenes entered before in this run of the program.
  inline static std::set<std::string> visitedIn_;

  engine::ObjectRef taps_;  // the level's TapToPlace, found at the start
  bool tapSeen_ = false;  // a tap lifted a picture since the last hint
  bool tapWay_ = false;   // the hint on the screen shows the tap way
  double quietSince_ = 0;  // game time of the last catch or the end of the last hint
  double wait_ = 0;        // quiet seconds before the next hint
  bool showing_ = false;
  std::size_t movableCount_ = 0;
  engine::ObjectRef lastPicture_;
  engine::Vec2 handSize_{1, 1};
  engine::Color handColor_;
  engine::Color ghostColor_;
};

}  // namespace game
