// The stress scene: many moving pictures with colliders on a crowded play mat, in a world
// of its own with headless services. Shared by the stress benchmark and its tests.
#pragma once

#include <memory>
#include <string>

#include "engine/behaviour.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace bench {

// Moves its object around a small circle, so contacts begin and end all the time, and
// counts the contacts it enters (as a game rule would look at each).
struct Wanderer final : engine::Behaviour {
  float phase = 0;
  long long entered = 0;
  static void reflect(engine::Fields<Wanderer>& f) { f.field("phase", &Wanderer::phase); }
  void onUpdate() override;
  void onTriggerEnter(engine::Collider& other) override;
};

// The scene file of `count` pictures, 0.6 units across, half of them circles and a third
// of them triggers, in four drawing orders, spread at a constant density over an area
// that grows with the count: they cover about a quarter of it, so many touch a neighbour.
[[nodiscard]] std::string stressSceneText(int count);

// A world running the stress scene, loaded and one frame in.
class StressWorld {
 public:
  explicit StressWorld(int count);
  ~StressWorld();
  StressWorld(const StressWorld&) = delete;
  StressWorld& operator=(const StressWorld&) = delete;

  [[nodiscard]] engine::World& world() noexcept;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace bench
