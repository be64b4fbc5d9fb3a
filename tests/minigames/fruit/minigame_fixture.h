// Small levels in memory, with every behaviour class of the game registered, for the
// rule tests of the fruit, toy-room and pizza games; and the checks that every real
// level of those games must pass.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/world.h"
#include "test_support.h"

namespace minigametest {

using nlohmann::json;

inline constexpr double kFrame = 1.0 / 60.0;

// One level scene ("level"), then an empty scene for every level of the chains table
// and "Choose", so that every controller has somewhere to go; the overlay template "prefab:overlay" is a plain marker
// object.
class Level {
 public:
  explicit Level(const json& objects);

  engine::World& world() { return game_.world(); }
  // The first object of that name; the test fails when there is none.
  engine::GameObject& obj(const std::string& name);
  template <class T>
  T* get(const std::string& name) {
    return obj(name).behaviour<T>();
  }

  void frames(int n, double dt = kFrame) { game_.frames(n, dt); }
  // Presses the named object at its centre, moves the pointer through `points`, `steps`
  // frames for each leg, and releases it at the last point when `release` is set.
  void drag(const std::string& name, std::initializer_list<engine::Vec2> points, bool release = true, int steps = 12);
  void movePointer(engine::Vec2 to, int steps = 12);
  void releasePointer();

  // Events of a type; the sounds played from an object's audio source; the name of the
  // scene loaded last ("" while still in the level).
  [[nodiscard]] std::vector<engine::Event> events(const std::string& type) const;
  [[nodiscard]] const std::vector<engine::Event>& allEvents() const { return game_.events.events; }
  [[nodiscard]] int soundsFrom(const std::string& object) const;
  [[nodiscard]] std::vector<std::string> warnings() const { return game_.diag.warnings; }

 private:
  enginetest::TestGame game_;
  engine::Vec2 pointer_;
};

// Scene snippets.
json soundObject(const std::string& name, const std::string& clip);
// A trigger target: a box `size` across with a tag and optional behaviours.
json target(const std::string& name, const std::string& tag, engine::Vec2 at, engine::Vec2 size,
            json behaviours = json::array());

[[nodiscard]] inline float distanceTo(engine::GameObject& o, engine::Vec2 p) {
  return engine::distance(o.position().xy(), p);
}
[[nodiscard]] inline bool alive(const engine::Behaviour* b) { return b != nullptr && !b->destroyed(); }

// The times of a level's completion events: the first victory sound, the first overlay
// copy, the first scene load.
struct Completion {
  double victory = -1;
  double overlay = -1;
  double next = -1;
  std::string nextScene;
  int victorySounds = 0;
  int overlays = 0;
};
[[nodiscard]] Completion completionOf(const std::vector<engine::Event>& events, const std::string& victoryClip,
                                      const std::string& overlayTemplate);

}  // namespace minigametest
