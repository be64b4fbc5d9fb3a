// Every service headless and in memory, in one object, for tests and benchmarks that
// build a world of their own.
#pragma once

#include <cstdint>

#include "ads/ad_requests.h"
#include "game_settings/settings_service.h"
#include "engine/world.h"
#include "platform/common/memory_preferences.h"
#include "platform/common/seeded_random.h"
#include "platform/common/stderr_diagnostics.h"
#include "platform/headless/headless_services.h"

namespace headless {

// Use: `engine::World world(catalogue, services.services())`.
struct HeadlessServices {
  explicit HeadlessServices(std::uint64_t seed = 1) : random(seed) {}
  [[nodiscard]] engine::Services services() noexcept {
    engine::GameServices gameServices;
    game::offerSettings(gameServices, settings);
    game::offerAds(gameServices, ads);
    return engine::Services{audio, prefs, links, log, diag, random, events, std::move(gameServices)};
  }

  HeadlessAudio audio;
  platform::MemoryPreferences prefs;
  RecordingLinks links;
  NullLog log;
  platform::StderrDiagnostics diag{false};
  platform::SeededRandom random;
  HeadlessAds ads;
  EventRecorder events;
  game::Settings settings;
};

}  // namespace headless
