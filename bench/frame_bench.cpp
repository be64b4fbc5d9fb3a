// Per-frame cost of every scene in the headless engine, with a child's pointer traffic:
// update, pointer, triggers, routines and the draw list. Reports the median and the 99th
// percentile over 600 frames at a fixed seed (fewer when the drags finish the level).
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_support.h"
#include "engine/game_object.h"
#include "platform/common/seeded_random.h"
#include "platform/headless/simulator.h"

namespace {

void framesOfScene(benchmark::State& state, int index) {
  auto& content = bench::gameContent();
  const engine::SceneDef* scene = content.catalogue->byIndex(index);
  headless::SimOptions options;
  options.seed = 42;
  options.start = std::to_string(index);
  options.printWarnings = false;
  std::vector<double> frameMicros;
  std::size_t objects = 0;
  for (auto _ : state) {
    headless::Simulator sim(*content.catalogue, content.registry, content.settings, options);
    sim.frames(2);
    platform::SeededRandom rng(42);
    frameMicros.clear();
    objects = sim.world().objects().size();
    std::vector<engine::GameObject*> movable;
    for (auto* o : sim.world().objects())
      for (const auto& b : o->behaviours())
        if (b->movesWithPointer()) movable.push_back(o);
    for (int f = 0; f < 600; ++f) {
      // Every 40 frames pick up a picture and drag it about for 30 frames.
      const int phase = f % 40;
      if (phase == 0 && !movable.empty()) {
        auto* o = movable[static_cast<std::size_t>(rng.range(0, static_cast<int>(movable.size())))];
        const engine::Vec3 p = o->position();
        sim.world().pointerDown(0, {p.x, p.y});
      } else if (phase < 30) {
        sim.world().pointerMove(0, {static_cast<float>(rng.range(-800, 800)) / 100.0f,
                                    static_cast<float>(rng.range(-450, 450)) / 100.0f});
      } else if (phase == 30) {
        sim.world().pointerUp(0, sim.world().pointerPosition());
      }
      const auto t0 = std::chrono::steady_clock::now();
      sim.world().step(1.0 / 60.0);
      const auto t1 = std::chrono::steady_clock::now();
      frameMicros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
      if (sim.world().currentScene() != scene) break;  // a finished level moves on
    }
  }
  state.counters["frames"] = static_cast<double>(frameMicros.size());
  const auto p = bench::percentiles(frameMicros);
  state.counters["median_us"] = p.median;
  state.counters["p99_us"] = p.p99;
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["level"] = scene && bench::isLevel(scene->name) ? 1 : 0;
  state.SetLabel(scene ? scene->name : "?");
}

void registerAll() {
  auto& content = bench::gameContent();
  for (const auto& s : content.catalogue->scenes()) {
    benchmark::RegisterBenchmark(("frame/" + s.name).c_str(), [i = s.index](benchmark::State& st) { framesOfScene(st, i); })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
}

const bool registered = (registerAll(), true);

}  // namespace
