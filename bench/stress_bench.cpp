// The stress scene (stress_scene.h) of 2,500 and 10,000 pictures: the cost of a frame,
// and from the two, how trigger detection grows with the number of colliders (about 4
// times the cost for 4 times the colliders is linear, 16 would be their square). Each
// run is 600 frames; the median and 99th percentile are of its frames.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_support.h"
#include "stress_scene.h"

namespace {

void stress(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  bench::StressWorld stress(count);
  engine::World& world = stress.world();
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

// Five runs of each: the report takes the best run's median, the one least disturbed by
// whatever else the machine is doing.
BENCHMARK(stress)->Arg(2500)->Arg(10000)->Iterations(600)->Repetitions(5)->Unit(benchmark::kMillisecond);

}  // namespace
