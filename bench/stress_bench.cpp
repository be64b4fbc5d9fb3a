// A stress scene of many moving pictures with colliders: the per-frame cost, and how it
// grows with the number of colliders (trigger detection must not grow with its square).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "bench_support.h"
#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/scene_catalogue.h"
#include "engine/world.h"
#include "platform/headless/headless_services.h"

namespace {

// Moves its object around a small circle, so contacts begin and end all the time.
struct Wanderer final : engine::Behaviour {
  float phase = 0;
  static void reflect(engine::Fields<Wanderer>& f) { f.field("phase", &Wanderer::phase); }
  void onUpdate() override {
    phase += static_cast<float>(world().deltaTime()) * 2.0f;
    engine::Vec3 p = object().position();
    p.x += std::cos(phase) * 0.05f;
    p.y += std::sin(phase) * 0.05f;
    object().setPosition(p);
  }
};

std::string stressScene(int count) {
  nlohmann::json objects = nlohmann::json::array();
  headless::SeededRandom rng(9);
  // Spread over an area that grows with the count, at a constant density: the pictures
  // (0.6 units across, 1.44 square units each) cover about a quarter of it, so many
  // touch a neighbour, as on a crowded play mat.
  const float side = std::sqrt(static_cast<float>(count)) * 1.2f;
  for (int i = 0; i < count; ++i) {
    nlohmann::json o;
    o["name"] = "p" + std::to_string(i);
    o["position"] = {static_cast<float>(rng.range(0, 10000)) / 10000.0f * side - side / 2,
                     static_cast<float>(rng.range(0, 10000)) / 10000.0f * side - side / 2};
    o["sprite"] = {{"sprite", "apple"}, {"size", {0.6, 0.6}}, {"order", i % 4}};
    o["collider"] = {{"shape", i % 2 ? "circle" : "box"}, {"radius", 0.3}, {"size", {0.6, 0.6}}, {"trigger", i % 3 == 0}};
    o["behaviours"] = nlohmann::json::array({{{"class", "Wanderer"}, {"phase", static_cast<float>(i % 17)}}});
    objects.push_back(o);
  }
  return nlohmann::json{{"objects", objects}}.dump();
}

void stress(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  engine::Registry registry;
  registry.add<Wanderer>("Wanderer");
  const std::string scene = stressScene(count);
  engine::ContentSource src;
  src.displayPrefix = "stress/";
  src.read = [&](const std::string& rel) -> std::optional<std::string> {
    if (rel == "scenes/scenes.json") return R"({"scenes": [{"index": 0, "name": "stress", "file": "s.json"}]})";
    if (rel == "scenes/s.json") return scene;
    return std::nullopt;
  };
  auto loaded = engine::SceneCatalogue::load(src, registry);
  auto& catalogue = std::get<engine::SceneCatalogue>(loaded);
  headless::HeadlessAudio audio;
  headless::MemoryPreferences prefs;
  headless::RecordingLinks links;
  headless::NullLog log;
  headless::StderrDiagnostics diag(false);
  headless::SeededRandom random(1);
  headless::HeadlessAds ads;
  headless::EventRecorder events;
  engine::Settings settings;
  engine::World world(catalogue, {audio, prefs, links, log, diag, random, ads, events, settings});
  world.loadScene(0);
  world.step(1.0 / 60);
  std::vector<double> micros;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    world.step(1.0 / 60);
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  const auto p = bench::percentiles(micros);
  state.counters["median_us"] = p.median;
  state.counters["p99_us"] = p.p99;
  state.counters["colliders"] = count;
}

BENCHMARK(stress)->Arg(2500)->Arg(10000)->Iterations(120)->Unit(benchmark::kMillisecond);

}  // namespace
