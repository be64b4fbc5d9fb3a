// Games for the navigation tests: the real content through game-sim's simulator, or a
// few small scenes of a test's own with only the navigation classes registered.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/registry.h"
#include "engine/scene_catalogue.h"
#include "game_settings/settings.h"
#include "platform/headless/simulator.h"

namespace navtest {

// A test's own random draws (splitmix64), apart from the game's random source, so that a
// simulated child's taps do not change what the game draws.
class Draws {
 public:
  explicit Draws(std::uint64_t state) : state_(state) {}
  // Evenly in [lo, hi).
  double uniform(double lo, double hi) {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    return lo + (hi - lo) * static_cast<double>(z >> 11) * 0x1.0p-53;
  }
  // Evenly in [0, n).
  int below(int n) { return static_cast<int>(uniform(0, n)); }

 private:
  std::uint64_t state_;
};

// One entry into a scene, as the "scene" event tells it.
struct SceneEntry {
  std::string name;
  int index;
  double time;
};

// A simulator with helpers for the pointer and for reading the events.
class Game {
 public:
  virtual ~Game() = default;
  headless::Simulator& sim() { return *sim_; }
  engine::World& world() { return sim_->world(); }

  // The first object of that name (scene order), active or not; fails the test if none.
  engine::GameObject& obj(const std::string& name, int nth = 0);
  // The first object of that name that is active in the hierarchy, or null.
  engine::GameObject* activeObj(const std::string& name);
  // Press and release over the object, one frame each (a click); returns the game time
  // of the release frame, when the click is handled.
  double tap(engine::GameObject& o);
  double tap(const std::string& name) { return tap(obj(name)); }
  // Press over the object and run that frame.
  double press(engine::GameObject& o);
  // Move the held pointer to `at`, release there, and run that frame.
  void releaseAt(engine::Vec2 at);

  [[nodiscard]] std::vector<SceneEntry> scenesEntered() const;
  [[nodiscard]] std::vector<engine::Event> events(const std::string& type) const;
  [[nodiscard]] std::string currentScene() const;
  // Runs frames for `seconds` of game time.
  void wait(double seconds) { sim_->waitSeconds(seconds); }
  [[nodiscard]] double dt() const { return sim_->dt(); }
  [[nodiscard]] double now() const { return sim_->world().time(); }

 protected:
  void build(const engine::SceneCatalogue& catalogue, const engine::Registry& registry, game::Settings settings,
             headless::SimOptions options);
  std::unique_ptr<headless::Simulator> sim_;
};

// The game's own registry, content and settings (read once per test program).
class RealGame final : public Game {
 public:
  explicit RealGame(const std::string& start = "MainMenu", game::Settings* settings = nullptr,
                    std::uint64_t seed = 1);
  // With the content's languages and the options' start, system languages and preferences.
  explicit RealGame(headless::SimOptions options);
  static const engine::Registry& registry();
  static const engine::SceneCatalogue& catalogue();
  static const game::Settings& settings();
};

// The first object named `name` below `root` (depth first), or null.
engine::GameObject* below(engine::GameObject& root, const std::string& name);
// Taps the digits of the grown-up question `panel` wants (its GateQuestion's answer) on
// its keypad, one click each.
void typeAnswer(Game& g, engine::GameObject& panel);

// Scenes given as text; the list takes them in the order given (build indices 0, 1, ...).
// Prefabs may be added as "prefabs/NAME.json" files. Only the navigation classes and the
// sound helpers are registered.
class SmallGame final : public Game {
 public:
  SmallGame(const std::vector<std::pair<std::string, std::string>>& scenes,
            const std::map<std::string, std::string>& files = {}, const std::string& start = "");

 private:
  engine::Registry registry_;
  std::unique_ptr<engine::SceneCatalogue> catalogue_;
};

// The overlay template that the small scenes refer to as "prefab:curtain".
inline const std::map<std::string, std::string> kCurtain{
    {"prefabs/curtain.json", R"({"name": "curtain", "position": [1, 2], "shape": {"size": [40, 24], "order": 1000}})"}};

}  // namespace navtest
