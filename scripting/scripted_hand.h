// The scripted pointer of game-sim's commands, shared by the headless simulator and the
// desktop window's script runner so that one script plays the same on both: choosing
// objects by name, tag or class, taps, drags, and `solve`.
#pragma once

#include <functional>
#include <vector>

#include "engine/game_object.h"
#include "engine/world.h"
#include "scripting/script.h"

namespace scripting {

// The objects a selector matches, in scene order.
[[nodiscard]] std::vector<engine::GameObject*> selectObjects(engine::World& world, const Selector& s);
// The selector's `[K]`-th match, or null.
[[nodiscard]] engine::GameObject* selectObject(engine::World& world, const Selector& s);

class ScriptedHand {
 public:
  // `step` runs one frame of the script's frame time; it returns false when no more frames
  // can run (the window was closed), which ends whatever the hand is doing.
  ScriptedHand(engine::World& world, std::function<bool()> step, engine::Vec2& pointer);

  // Press and release at `at`, a frame after each.
  void tap(engine::Vec2 at);
  // Presses on the picture, moves to `to` in `steps` frames, releases if asked (a frame
  // after each). True when the picture still exists at the end.
  bool drag(engine::GameObject& picture, engine::Vec2 to, long long steps, bool releaseAtEnd);
  // Plays the current level as a child who knows no rules would: each picture that can
  // still be moved is dragged onto each trigger object in turn, waiting for it to come
  // home after a miss. Stops when nothing more is caught or the scene changes. Returns
  // the catches.
  int solve();

 private:
  bool frame();

  engine::World& world_;
  std::function<bool()> step_;
  engine::Vec2& pointer_;
  bool stopped_ = false;
};

}  // namespace scripting
