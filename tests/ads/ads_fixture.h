// Small games for the ad tests: scenes written in memory, the ad classes registered,
// the ad service chosen by the test.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/registry.h"
#include "engine/scene_catalogue.h"
#include "engine/world.h"
#include "game_settings/settings.h"
#include "platform/common/memory_preferences.h"
#include "platform/common/seeded_random.h"
#include "platform/common/stderr_diagnostics.h"
#include "platform/headless/headless_services.h"

namespace adstest {

// The text of a scene with one object per entry, in order; each entry lists the
// behaviours on that object, e.g. sceneText({{"AC"}, {"AC", "AdsManager"}}).
[[nodiscard]] std::string sceneText(const std::vector<std::vector<std::string>>& objects);

// An ad service that writes down every call, with the game time of its own clock.
class ScriptedAds final : public game::AdService {
 public:
  // Ready from the n-th readiness query on (1 = the first); never when nullopt.
  std::optional<int> readyFromQuery = 1;
  // What the placement holds once ready; nothing when nullopt.
  std::optional<game::AdContent::Kind> content = game::AdContent::Kind::ShowAd;

  void initialize(const std::string& gameId, bool testMode) override;
  [[nodiscard]] bool isReady(const std::string& placement) override;
  [[nodiscard]] std::optional<game::AdContent> placementContent(const std::string& placement) override;
  void show(const game::AdContent& content) override;
  void tick(double dt) override { clock += dt; }

  // "initialize <id> <test mode>", "ready <placement>", "content <placement>", "show <placement>".
  std::vector<std::string> calls;
  // The clock at each readiness query.
  std::vector<double> readyTimes;
  double clock = 0;

 private:
  int queries_ = 0;
};

// Frame time that adds up exactly: 16 frames make a quarter second.
inline constexpr double kDt = 1.0 / 64.0;

class AdsGame {
 public:
  // Uses `ads` when given, else a headless service that is ready at once. The ad
  // counter starts at 0, as in a fresh program.
  explicit AdsGame(game::AdService* ads = nullptr);

  // Adds a scene; build indices follow the order of adding.
  void addScene(const std::string& name, const std::string& text);
  // Builds the content and the world, loads `first` and runs one frame.
  void start(const std::string& first);
  // Loads a scene and runs the frame that applies it.
  void load(const std::string& name);
  void frames(int n);
  // Runs frames until `seconds` of game time have passed.
  void seconds(double seconds);

  [[nodiscard]] engine::World& world() { return *world_; }
  [[nodiscard]] engine::GameObject* obj(const std::string& name);
  // The debug log's lines so far.
  [[nodiscard]] const std::vector<std::string>& log() const { return log_.lines; }
  // The "ad" events of one action ("initialize", "show").
  [[nodiscard]] std::vector<engine::Event> adEvents(const std::string& action) const;

  engine::Registry registry;
  game::Settings settings;
  headless::HeadlessAds headlessAds;
  headless::EventRecorder events;

 private:
  game::AdService& ads_;
  headless::HeadlessAudio audio_;
  platform::MemoryPreferences prefs_;
  headless::RecordingLinks links_;
  headless::NullLog log_;
  platform::StderrDiagnostics diag_{false};
  platform::SeededRandom random_{3};
  std::map<std::string, std::string> files_;
  std::vector<std::string> sceneNames_;
  std::unique_ptr<engine::SceneCatalogue> catalogue_;
  std::unique_ptr<engine::World> world_;
};

// Reads in-memory scene files as content (scenes/scenes.json is built from the list).
[[nodiscard]] engine::ContentSource memorySource(const std::vector<std::pair<std::string, std::string>>& scenes);

}  // namespace adstest
