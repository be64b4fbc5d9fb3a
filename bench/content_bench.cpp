// Start-up: reading and checking every scene, prefab and animation file of the game (the
// catalogue), which every program of the game does once, before its first frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <variant>

#include "apps/common/game_setup.h"
#include "bench_support.h"
#include "engine/read_file.h"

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

// The main menu's scene alone, as the browser reads it before its first frame: with a
// fresh prefab cache, so its prefabs are read and parsed too.
void mainMenuParse(benchmark::State& state) {
  auto& content = bench::gameContent();
  const std::string dir = game::findContentDir({});
  const engine::ContentSource source = engine::folderSource(dir);
  const auto text = engine::readFile(source.displayPrefix + "scenes/main_menu.json", engine::readLimit::kContent);
  if (!text) {
    state.SkipWithError("scenes/main_menu.json cannot be read");
    return;
  }
  std::vector<double> micros;
  for (auto _ : state) {
    engine::ParseCache cache;
    const auto t0 = std::chrono::steady_clock::now();
    auto parsed = engine::parseScene(*text, "main_menu.json", source, content.registry, content.catalogue->clips(), cache);
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    if (auto* e = std::get_if<engine::ContentError>(&parsed)) {
      state.SkipWithError(e->message.c_str());
      return;
    }
  }
  const auto p = bench::percentiles(micros);
  state.counters["median_us"] = p.median;
  state.counters["p99_us"] = p.p99;
}

BENCHMARK(mainMenuParse)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace
