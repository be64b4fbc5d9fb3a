/*
 * Loads the game's content on first request and shares that one copy with every later caller, and
 * reduces lists of timings to two figures.
 */
#include "bench_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "apps/common/game_setup.h"

namespace bench {

GameContent& gameContent() {
  static GameContent* content = [] {
    auto* c = new GameContent();
    // Must come before the load, which is given this registry.
    game::registerGame(c->registry);
    const std::string dir = game::findContentDir({});
    auto loaded = game::loadGameContent(dir, c->registry);
    if (auto* e = std::get_if<std::string>(&loaded)) {
      std::fprintf(stderr, "bench: %s\n", e->c_str());
      std::exit(1);
    }
    c->catalogue = std::make_unique<engine::SceneCatalogue>(std::move(std::get<engine::SceneCatalogue>(loaded)));
    auto settings = game::loadGameSettings({}, dir);
    // Settings that fail to load are passed over without a message, leaving the defaults; only
    // broken content ends the process.
    if (auto* s = std::get_if<game::Settings>(&settings)) c->settings = *s;
    return c;
  }();
  return *content;
}

bool isLevel(const std::string& sceneName) {
  return sceneName != "MainMenu" && sceneName != "Choose" && sceneName != "Info";
}

Percentiles percentiles(std::vector<double>& v) {
  if (v.empty()) return {};
  std::sort(v.begin(), v.end());
  // Picks an element without interpolating: of 50 values, 0.5 takes index 25 and 0.99 takes index
  // 49, the largest.
  auto at = [&](double q) { return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))]; };
  return {at(0.5), at(0.99)};
}

}  // namespace bench
