// The winter matching rule, on every draggable winter picture. A picture that touches
// an object showing the same winter picture is caught: it stops following the pointer,
// its catch sound (its own WinMusic) plays, it glides onto that object and the level's
// shared catch count rises by one (written to the debug log). From the fifth catch of
// the level on, every rule's goal flag `win` is set.
#pragma once

#include "engine/behaviour.h"
#include "engine/object_ref.h"
#include "engine/registry.h"
#include "engine/routine.h"
#include "mechanics/catch_rule.h"
#include "mechanics/level_goal.h"

namespace game {

// The only pictures the rule recognises, in the order it tries them.
inline constexpr const char* kWinterPictures[] = {"bell", "did", "toy", "toy1", "boots"};

// True when `self` shows one of the winter pictures and `other` shows the same one.
[[nodiscard]] bool sameWinterPicture(engine::GameObject& self, engine::GameObject& other);

class RightToys final : public engine::Behaviour, public CatchRule, public LevelGoal {
 public:
  // Catches made in the current level, shared by all rules; every rule of a level
  // clears it as it starts, and a program restart clears it too.
  inline static int count = 0;
  static constexpr int kCatchesToWin = 5;

  bool win = false;  // goal flag: the level's catches are made
  float edge = 0;    // the glide stops this near the object it was caught by

  static void reflect(engine::Fields<RightToys>& f) { f.field("win", &RightToys::win).field("edge", &RightToys::edge); }

  [[nodiscard]] bool goalMet() const noexcept override { return win; }
  // Its own picture, at an object showing the same winter picture.
  [[nodiscard]] bool takes(engine::GameObject& picture, engine::GameObject& target) const override;

  void onStart() override;
  void onTriggerEnter(engine::Collider& other) override;
  void onUpdate() override;

 private:
  // The contact glide onto `place`, following it if it moves.
  engine::Routine moveFruit(engine::ObjectRef place);
};

}  // namespace game
