// The whole game (whole_game.sim: the menus and every chain, each level solved) in the
// headless simulator, as frames per second of simulated play and levels completed.
// scripts/bench.sh also times the same script in game-sim, as a program.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>

#include "bench_support.h"
#include "whole_game.h"

namespace {

void wholeGame(benchmark::State& state) {
  auto& content = bench::gameContent();
  bench::WholeGame run;
  double seconds = 0;
  for (auto _ : state) {
    std::ifstream script(bench::wholeGameScriptPath());
    if (!script) {
      state.SkipWithError(("cannot read " + bench::wholeGameScriptPath()).c_str());
      return;
    }
    headless::SimOptions options;
    options.seed = 42;
    options.printWarnings = false;
    headless::Simulator sim(*content.catalogue, content.registry, content.settings, options);
    const auto t0 = std::chrono::steady_clock::now();
    run = bench::playScript(sim, script);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  if (!run.error.empty()) {
    state.SkipWithError(run.error.c_str());
    return;
  }
  state.counters["frames"] = static_cast<double>(run.frames);
  state.counters["frames_per_second"] = static_cast<double>(run.frames) * static_cast<double>(state.iterations()) / seconds;
  state.counters["levels"] = run.levels;
  state.counters["levels_completed"] = run.completed;
  std::string stuck;
  for (const auto& s : run.stuck) stuck += (stuck.empty() ? "stuck: " : " ") + s;
  state.SetLabel(stuck);
}

BENCHMARK(wholeGame)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
