// Playing without dragging: a tap lifts a picture, the next tap places it.
//
// A press and release on a picture the child can drag, without moving (within
// `tapDistance` and `tapSeconds`), lifts it: it rises a little and wiggles (its clip
// `liftClip`); the pick-up sound is the drag's own, played at the press. It stays lifted
// at home. The next tap decides:
//   - on a place the picture could touch there (a target, a basket, an animal...), the
//     picture is carried there by the game's own finger (World::kGameFinger): pressed at
//     home, moved in one step onto the point tapped (touching nothing on the way) and let
//     go, a frame each, so that whatever a drag released there does happens (the rules
//     catch it, or the wrong-drop answer plays and it goes home);
//   - on the lifted picture itself, or on empty ground, it is put down (`downClip`);
//   - on another picture, that one is lifted instead.
// A press that becomes a drag puts the lifted picture down and drags as always; while
// the game carries a picture, the child's touches wait.
#pragma once

#include <string>

#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/object_ref.h"
#include "engine/registry.h"

namespace engine {
class World;
}

namespace game {

class TapToPlace final : public engine::Behaviour {
 public:
  float tapDistance = 0.25f;    // world units the pointer may move during a tap
  float tapSeconds = 0.35f;     // the longest press that still is a tap
  std::string liftClip = "lifted";
  std::string downClip = "put down";

  static void reflect(engine::Fields<TapToPlace>& f) {
    f.field("tapDistance", &TapToPlace::tapDistance)
        .field("tapSeconds", &TapToPlace::tapSeconds)
        .field("liftClip", &TapToPlace::liftClip)
        .field("downClip", &TapToPlace::downClip);
  }

  void onStart() override;
  void onUpdate() override;

  // The picture lifted now, if any.
  [[nodiscard]] engine::ObjectRef lifted() const noexcept { return lifted_; }
  // True while the game carries a picture to a place tapped.
  [[nodiscard]] bool carrying() const noexcept { return carry_ != Carry::None; }

 private:
  // The carry's steps, one a frame: the press is applied, then the move, then the release.
  enum class Carry { None, Pressing, Releasing };

  void watchPress();
  void tapped(engine::GameObject* picture, engine::Vec2 at);
  void lift(engine::GameObject& picture);
  void putDown();
  void startCarry(engine::GameObject& picture, engine::Vec2 to);
  void stepCarry();
  void playClip(engine::GameObject& picture, const std::string& clip);

  engine::ObjectRef lifted_;

  // The child's press being watched.
  long long pressFrame_ = -1;  // the world's press frame last seen
  bool watching_ = false;
  engine::ObjectRef pressed_;  // a picture the child can drag, or none
  engine::Vec2 pressAt_;
  double pressTime_ = 0;
  bool isTap_ = false;  // still within the tap's distance and time

  Carry carry_ = Carry::None;
  engine::ObjectRef carried_;
  engine::Vec2 carryFrom_;
  engine::Vec2 carryTo_;
};

// The object of the running level that carries its TapToPlace, or none (a menu has none).
[[nodiscard]] engine::ObjectRef findTapToPlace(const engine::World& world);
// The TapToPlace on that object, while it lives.
[[nodiscard]] TapToPlace* tapToPlaceOn(const engine::World& world, engine::ObjectRef object);

}  // namespace game
