// A small game made of scene texts in memory, for the tests of the engine's fast paths:
// behaviours that record trigger entries, follow the pointer, or take what they catch.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "test_support.h"

namespace benchtest {

// Every trigger entry of every Toucher, as (own name, other's name).
extern std::vector<std::pair<std::string, std::string>> entries;

struct Toucher final : engine::Behaviour {
  void onTriggerEnter(engine::Collider& other) override { entries.emplace_back(object().name(), other.object().name()); }
};

// A picture a child can move: it follows the pointer while dragged.
struct Carried final : engine::Behaviour {
  [[nodiscard]] bool movesWithPointer() const noexcept override { return true; }
  void onPointerDrag() override {
    const engine::Vec3 p = world().pointerWorldPoint();
    object().setPosition({p.x, p.y, 0});
  }
};

// A place that takes the picture that touches it (its Carried ends) and then, when
// `next` names a scene, loads it.
struct Goal final : engine::Behaviour {
  std::string next;
  static void reflect(engine::Fields<Goal>& f) { f.field("next", &Goal::next); }
  void onTriggerEnter(engine::Collider& other) override {
    if (auto* c = other.object().behaviour<Carried>()) world().destroy(*c);
    if (!next.empty()) world().loadScene(next);
  }
};

// Counts its updates.
struct Counter final : engine::Behaviour {
  int updates = 0;
  void onUpdate() override { ++updates; }
};

// Switches its own object off in its first update.
struct SwitchOff final : engine::Behaviour {
  void onUpdate() override { object().setActive(false); }
};

// Spawns a copy of `what` in its first update.
struct Spawner final : engine::Behaviour {
  engine::ObjectRef what;
  bool done = false;
  static void reflect(engine::Fields<Spawner>& f) { f.field("what", &Spawner::what); }
  void onUpdate() override {
    if (done) return;
    done = true;
    if (auto* o = require(what, "what")) world().spawn(*o);
  }
};

// Switches `target` off in its first update.
struct Switcher final : engine::Behaviour {
  engine::ObjectRef target;
  static void reflect(engine::Fields<Switcher>& f) { f.field("target", &Switcher::target); }
  void onUpdate() override {
    if (auto* o = require(target, "target")) o->setActive(false);
  }
};

// The engine's test game with the behaviours above.
class Fixture : public enginetest::TestGame {
 public:
  Fixture();
  // A world with `first` loaded and one frame run; null (and a test failure) when the
  // scenes do not load.
  engine::World* start(const std::string& first);
};

}  // namespace benchtest
