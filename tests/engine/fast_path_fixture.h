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
#include "engine/scene_catalogue.h"
#include "engine/world.h"
#include "platform/headless/headless_services.h"
#include "platform/headless/service_bundle.h"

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

class Fixture : public headless::HeadlessServices {
 public:
  Fixture();
  // Adds a scene (build index in order of adding).
  void addScene(const std::string& name, const std::string& text);
  // Builds the catalogue; null (and a test failure) when it does not load.
  const engine::SceneCatalogue* catalogue();
  // A world on the catalogue, with `first` loaded and one frame run; null as above.
  engine::World* start(const std::string& first);
  engine::GameObject* obj(const std::string& name);

  engine::Registry registry;

 private:
  std::vector<std::pair<std::string, std::string>> scenes_;
  std::unique_ptr<engine::SceneCatalogue> catalogue_;
  std::unique_ptr<engine::World> world_;
};

}  // namespace benchtest
