// Less motion where it is asked for: with the preference `LessMotion` "on", the world
// draws its animation clips calmed (engine/animation.h: no confetti falling, no shake,
// wiggle or jump, a short fade instead), "off" draws them whole, and with no choice the
// device's own wish holds (the browser's prefers-reduced-motion, read by the port at the
// start). The clips' timings, and the level end that waits for them, stay as they are.
#pragma once

#include <string>

#include "engine/behaviour.h"
#include "engine/world.h"

namespace game {

class LessMotion final : public engine::Behaviour {
 public:
  void onStart() override { apply(); }
  void onUpdate() override { apply(); }

 private:
  void apply() {
    const std::string choice = world().preference("LessMotion");
    if (choice == "on" || choice == "off") world().setLessMotion(choice == "on");
  }
};

}  // namespace game
