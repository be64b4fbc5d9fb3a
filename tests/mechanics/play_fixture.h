// A small game for the mechanics and sound tests: the game's drag, glide, completion
// and sound classes, a few test behaviours, the scenes of tests/mechanics/scenes and
// scene texts added in memory, run by the headless simulator on its virtual clock.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/events.h"
#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/scene_catalogue.h"
#include "engine/world.h"
#include "platform/headless/simulator.h"

namespace playtest {

// The frame times that everything depending on time is checked at.
inline constexpr double kFrameTimes[] = {1.0 / 30, 1.0 / 60, 1.0 / 144};

class Play {
 public:
  Play();
  Play(const Play&) = delete;
  Play& operator=(const Play&) = delete;
  ~Play();

  // A scene kept in memory; it gets the next build index after the folder's scenes.
  void addScene(const std::string& name, const std::string& text);
  // Reads the content, enters `scene` and runs its first frame of `dt` seconds.
  void start(const std::string& scene, double dt = 1.0 / 60);

  [[nodiscard]] headless::Simulator& sim() { return *sim_; }
  [[nodiscard]] engine::World& world() { return sim_->world(); }
  [[nodiscard]] double time() { return world().time(); }
  [[nodiscard]] double dt() const { return sim_->dt(); }
  void setDt(double dt) { sim_->setDt(dt); }
  void frames(long long n = 1) { sim_->frames(n); }
  // Runs frames until `seconds` more of game time have passed.
  void wait(double seconds) { sim_->waitSeconds(seconds); }

  // The pointer, in world coordinates; each takes effect in the next frame.
  void press(engine::Vec2 at) { sim_->press(at); }
  void move(engine::Vec2 at) { sim_->move(at); }
  void release() { sim_->release(); }

  // The nth live object of that name; throws (failing the test) when there is none.
  [[nodiscard]] engine::GameObject& obj(const std::string& name, int nth = 0);
  [[nodiscard]] int count(const std::string& name);
  // The first live behaviour of class T on the named object.
  template <class T>
  [[nodiscard]] T& get(const std::string& name) {
    T* b = obj(name).behaviour<T>();
    if (!b) throw std::runtime_error("no such behaviour on " + name);
    return *b;
  }

  // Recorded events of one type ("sound", "spawn", "scene", "anim").
  [[nodiscard]] std::vector<engine::Event> events(const std::string& type) const;
  // Warnings the engine and the behaviours wrote to the diagnostic channel.
  [[nodiscard]] const std::vector<std::string>& warnings() { return sim_->diagnostics().warnings; }

  engine::Registry registry;
  std::uint64_t seed = 1;  // of the random numbers, set before start

 private:
  [[nodiscard]] engine::ContentSource source() const;

  std::map<std::string, std::string> memoryScenes_;  // file name -> text
  std::vector<std::string> memoryOrder_;
  std::unique_ptr<engine::SceneCatalogue> catalogue_;
  std::unique_ptr<headless::Simulator> sim_;
};

}  // namespace playtest

namespace engine {
// Readable positions in test failures.
inline void PrintTo(const Vec3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
inline void PrintTo(const Vec2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
}  // namespace engine
