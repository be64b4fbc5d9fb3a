// The return-home companions that sit beside Drag on fruit pictures: they remember the
// fruit's home point and, once it is released, step it home every frame.
#pragma once

#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace game {

class ReturnHome : public engine::Behaviour {
 public:
  bool mouseUp = false;  // released flag
  [[nodiscard]] engine::Vec2 homePoint() const noexcept { return home_; }

  void onCreate() override;
  void onPointerDown() override { mouseUp = false; }
  void onPointerUp() override { mouseUp = true; }
  void onUpdate() override;

 private:
  engine::Vec2 home_;  // where the picture rests: it goes back there when let go
};

class FruitOne final : public ReturnHome {
 public:
  static void reflect(engine::Fields<FruitOne>& f) { f.field("mouseUp", &FruitOne::mouseUp); }
};
class FruitTwo final : public ReturnHome {
 public:
  static void reflect(engine::Fields<FruitTwo>& f) { f.field("mouseUp", &FruitTwo::mouseUp); }
};
class FruitThree final : public ReturnHome {
 public:
  static void reflect(engine::Fields<FruitThree>& f) { f.field("mouseUp", &FruitThree::mouseUp); }
};

}  // namespace game
