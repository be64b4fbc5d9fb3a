// A whole-game run: from the main menu through every chain with solve, as frames per
// second of simulated play (this bounds how long soak tests take).
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_support.h"
#include "platform/headless/simulator.h"

namespace {

void wholeGame(benchmark::State& state) {
  auto& content = bench::gameContent();
  long long frames = 0;
  double seconds = 0;
  int levelsCompleted = 0;
  for (auto _ : state) {
    headless::SimOptions options;
    options.printWarnings = false;
    headless::Simulator sim(*content.catalogue, content.registry, content.settings, options);
    const auto t0 = std::chrono::steady_clock::now();
    sim.frames(2);
    for (const char* first : {"3", "9", "Pizza", "12", "15", "20"}) {
      sim.loadNow(first);
      sim.frames(1);
      for (int level = 0; level < 6; ++level) {
        const auto* scene = sim.world().currentScene();
        if (!scene || scene->name == "Choose") break;
        sim.solve();
        // Let the completion sequence run to the next scene.
        for (int f = 0; f < 60 * 7 && sim.world().currentScene() == scene; ++f) sim.frames(1);
        if (sim.world().currentScene() == scene) break;
        ++levelsCompleted;
      }
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    frames += sim.world().frame();
  }
  state.counters["frames_per_second"] = static_cast<double>(frames) / seconds;
  state.counters["levels_completed"] = levelsCompleted / static_cast<double>(state.iterations());
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}

BENCHMARK(wholeGame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
