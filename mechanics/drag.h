// The drag behaviours: a picture follows the pointer that pressed it, keeping the offset
// it had at the press, inside its play area; released, it steps home every frame.
//
//   Drag          fruit pictures: play area x in [-8, 8]; plays the fruit clips; returns
//                 home through its companion (FruitOne, FruitTwo, FruitThree).
//   Drag1         play area x in [-8.4, 8.4]; returns home itself.
//   DragChristmas no play area; returns home itself.
// All three clamp y to [-4.5, 4.5] when they clamp at all.
#pragma once

#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/object_ref.h"
#include "engine/registry.h"

namespace game {

struct DragRules {
  bool clamps;          // keep the picture inside the play area
  float halfWidth;      // the play area's x bound
  bool fruitClips;      // "Animation fruit start" on creation, "Animation fruit" while dragged
  bool returnsHome;     // has its own released flag and home point
};

inline constexpr DragRules kDragRules{true, 8.0f, true, false};
inline constexpr DragRules kDrag1Rules{true, 8.4f, false, true};
inline constexpr DragRules kDragChristmasRules{false, 0.0f, false, true};

// The shared implementation; each named drag behaviour is a one-line type of it.
template <const DragRules& R>
class DragBehaviour : public engine::Behaviour {
 public:
  engine::SoundRef click;
  bool mouseUp_one = false;  // released flag (only with returnsHome)

  [[nodiscard]] bool movesWithPointer() const noexcept override { return true; }
  [[nodiscard]] engine::Vec2 homePoint() const noexcept { return positionOne_; }

  void onCreate() override;
  void onPointerDown() override;
  void onPointerDrag() override;
  void onPointerUp() override;
  void onUpdate() override;

 protected:
  engine::Vec3 offset_;       // object position minus pointer world point at the press
  engine::Vec2 positionOne_;  // home point: x and y on creation
};

class Drag final : public DragBehaviour<kDragRules> {
 public:
  static void reflect(engine::Fields<Drag>& f) { f.field("click", &Drag::click); }
};

class Drag1 final : public DragBehaviour<kDrag1Rules> {
 public:
  static void reflect(engine::Fields<Drag1>& f) {
    f.field("click", &Drag1::click).field("mouseUp_one", &Drag1::mouseUp_one);
  }
};

class DragChristmas final : public DragBehaviour<kDragChristmasRules> {
 public:
  float edgeX = 0;  // laid out by the designers; not read
  float edgeY = 0;
  static void reflect(engine::Fields<DragChristmas>& f) {
    f.field("click", &DragChristmas::click)
        .field("mouseUp_one", &DragChristmas::mouseUp_one)
        .field("edgeX", &DragChristmas::edgeX)
        .field("edgeY", &DragChristmas::edgeY);
  }
};

// Keeps a dragged point inside the play area: four strict tests in order, each
// clamped write sets z to 0.
[[nodiscard]] engine::Vec3 clampToPlayArea(engine::Vec3 p, float r) noexcept;

}  // namespace game
