// Scene load time of every scene: the frame that replaces the scene, creating its
// objects with their behaviours (and their onCreate and onStart).
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_support.h"
#include "engine/scene_data.h"
#include "platform/headless/simulator.h"

namespace {

// One simulator serves all the iterations, so the first timed step replaces the main menu and the
// later ones replace the scene loaded by the iteration before.
void loadScene(benchmark::State& state, int index) {
  auto& content = bench::gameContent();
  headless::SimOptions options;
  options.printWarnings = false;
  options.start = "MainMenu";
  headless::Simulator sim(*content.catalogue, content.registry, content.settings, options);
  sim.frames(1);
  std::vector<double> micros;
  for (auto _ : state) {
    // Only the request is made here, outside the timing; the step below does the replacing and is
    // what gets measured.
    sim.world().loadScene(index);
    const auto t0 = std::chrono::steady_clock::now();
    sim.world().step(1.0 / 60);
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  const auto p = bench::percentiles(micros);
  state.counters["median_us"] = p.median;
  state.counters["p99_us"] = p.p99;
  const engine::SceneDef* scene = bench::gameContent().catalogue->byIndex(index);
  state.SetLabel(scene ? scene->name : "?");
}

void registerAll() {
  for (const auto& s : bench::gameContent().catalogue->scenes())
    benchmark::RegisterBenchmark(("load/" + s.name).c_str(), [i = s.index](benchmark::State& st) { loadScene(st, i); })
        ->Iterations(50)
        ->Unit(benchmark::kMicrosecond);
}

// Initialising this constant runs registerAll during static initialisation, so the benchmarks are
// registered before main runs; the comma expression then yields true.
const bool registered = (registerAll(), true);

}  // namespace
