// A small game built from scene texts in memory, with behaviours that record what
// the engine calls, for the engine's own tests.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/scene_catalogue.h"
#include "engine/world.h"
#include "platform/headless/headless_services.h"
#include "platform/headless/service_bundle.h"

namespace enginetest {

// Every callback of every Recorder, as "object:callback" (trigger entries name the other).
extern std::vector<std::string> calls;

struct Recorder : engine::Behaviour {
  std::string label;
  static void reflect(engine::Fields<Recorder>& f) { f.field("label", &Recorder::label); }
  void note(const std::string& what) const { calls.push_back((label.empty() ? object().name() : label) + ":" + what); }
  void onCreate() override { note("create"); }
  void onStart() override { note("start"); }
  void onUpdate() override { note("update"); }
  void onPointerDown() override { note("down"); }
  void onPointerDrag() override { note("drag"); }
  void onPointerUp() override { note("up"); }
  void onClick() override { note("click"); }
  void onTriggerEnter(engine::Collider& other) override { note("enter " + other.object().name()); }
};

// Starts a routine on start that records each resume: "tick <time>".
struct Ticker : engine::Behaviour {
  float seconds = 1;
  std::vector<double> resumed;
  static void reflect(engine::Fields<Ticker>& f) { f.field("seconds", &Ticker::seconds); }
  engine::Routine run() {
    for (;;) {
      co_await engine::waitSeconds(seconds);
      resumed.push_back(world().time());
    }
  }
  void onStart() override { startRoutine(run()); }
};

// A behaviour without callbacks, to look up by class.
struct Marker : engine::Behaviour {
  int id = 0;
  static void reflect(engine::Fields<Marker>& f) { f.field("id", &Marker::id); }
};

class TestGame : public headless::HeadlessServices {
 public:
  explicit TestGame(std::uint64_t seed = 7);
  // Adds a scene (index in order of adding) with the given scene file text.
  void addScene(const std::string& name, const std::string& text);
  void addFile(const std::string& relativePath, const std::string& text) { files_[relativePath] = text; }
  // Builds the catalogue (failing the test on an error) and the world; loads `first`
  // and runs one frame.
  void start(const std::string& first, double dt = 1.0 / 60.0);
  // The catalogue of the scenes added so far, built on first use; null (and a test
  // failure) when they do not load.
  const engine::SceneCatalogue* catalogue();
  // The catalogue's error for the current files, or "" when they load.
  std::string loadError();
  void frames(int n, double dt = 1.0 / 60.0);
  engine::GameObject* obj(const std::string& name, int nth = 0);
  template <class T>
  T* get(const std::string& objectName) {
    auto* o = obj(objectName);
    return o ? o->behaviour<T>() : nullptr;
  }
  engine::World& world() { return *world_; }
  // True once start() has built a world.
  [[nodiscard]] bool started() const noexcept { return world_ != nullptr; }
  engine::Registry registry;
  // The sound clips and pictures the scenes may name; when unset, names are not checked.
  std::optional<engine::KnownNames> knownNames;
  // The game services the world is built with; when unset, the headless bundle's.
  std::optional<engine::GameServices> gameServices;

 private:
  engine::ContentSource source();
  std::map<std::string, std::string> files_;
  std::vector<std::pair<std::string, std::string>> scenes_;
  std::unique_ptr<engine::SceneCatalogue> catalogue_;
  std::unique_ptr<engine::World> world_;
};

// Everything a scene creates (its objects and templates, their components, behaviours,
// fields and references), as text, to compare two parses.
std::string describeScene(const engine::SceneDef& scene);

}  // namespace enginetest
