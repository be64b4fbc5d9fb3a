// Start-up: reading and checking every scene, prefab and animation file of the game (the
// catalogue), which every program of the game does once, before its first frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <variant>

#include "apps/common/game_setup.h"
#include "bench_support.h"

namespace {

void contentLoad(benchmark::State& state) {
  const std::string dir = game::findContentDir({});
  std::vector<double> micros;
  for (auto _ : state) {
    engine::Registry registry;
    game::registerGame(registry);
    const auto t0 = std::chrono::steady_clock::now();
    auto loaded = game::loadGameContent(dir, registry);
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    if (auto* e = std::get_if<std::string>(&loaded)) {
      state.SkipWithError(e->c_str());
      return;
    }
  }
  const auto p = bench::percentiles(micros);
  state.counters["median_us"] = p.median;
  state.counters["p99_us"] = p.p99;
}

BENCHMARK(contentLoad)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
