// Shared pieces of the benchmarks: the real game content, loaded once.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/registry.h"
#include "engine/scene_catalogue.h"
#include "game_settings/settings.h"

namespace bench {

struct GameContent {
  engine::Registry registry;
  std::unique_ptr<engine::SceneCatalogue> catalogue;
  game::Settings settings;
};

// The game's registry, scenes and settings (aborts with the message when they don't load).
GameContent& gameContent();

// True for the scenes a child plays (every scene but the menus: main menu, chooser, info).
[[nodiscard]] bool isLevel(const std::string& sceneName);

// Median and 99th percentile of a list of durations (sorted in place).
struct Percentiles {
  double median = 0;
  double p99 = 0;
};
Percentiles percentiles(std::vector<double>& values);

}  // namespace bench
