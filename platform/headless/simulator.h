// The headless game: a world on a virtual clock with headless services, driven by
// game-sim's script commands (scripting/script_interpreter.h, a frame a world step).
// Used by game-sim and by the tests.
#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/registry.h"
#include "engine/scene_catalogue.h"
#include "game_settings/settings.h"
#include "engine/world.h"
#include "platform/common/seeded_random.h"
#include "platform/common/stderr_diagnostics.h"
#include "platform/headless/headless_services.h"
#include "scripting/script.h"
#include "scripting/script_interpreter.h"

namespace headless {

struct AdsBehaviour {
  HeadlessAds::Mode mode = HeadlessAds::Mode::Ready;
  double after = 0;
};
// The longest --ads after:SECONDS: a day, as long as a script's longest wait.
inline constexpr double kLongestAdWait = 86400;
// Parses --ads: "ready", "never" or "after:SECONDS".
[[nodiscard]] std::optional<AdsBehaviour> parseAdsOption(std::string_view text);

struct SimOptions {
  std::optional<std::string> prefsFile;  // in memory when absent
  std::uint64_t seed = 1;
  std::string start = "MainMenu";  // a scene name or build index
  AdsBehaviour ads;
  std::ostream* out = nullptr;     // event lines go here when set
  bool printWarnings = true;
  // What the services saw, kept for a test to read; game-sim keeps none (its memory stays
  // the same however long it runs) and only prints.
  Keep keep = Keep::All;
  // The texts' language at each start: the stored "Language" if it is one of
  // `languages`, else the first of `systemLocales` that is, else English.
  std::vector<std::string> languages{"en"};
  std::vector<std::string> systemLocales;
};

class Simulator final : public scripting::ScriptHost {
 public:
  Simulator(const engine::SceneCatalogue& catalogue, const engine::Registry& registry, game::Settings settings,
            SimOptions options);
  ~Simulator() override;

  // ---- the clock
  void setDt(double dt) { script_.setDt(dt); }
  [[nodiscard]] double dt() const noexcept { return script_.dt(); }
  void frames(long long n) { script_.frames(n); }
  // Runs frames until `seconds` of game time have passed.
  void waitSeconds(double seconds) { script_.waitSeconds(seconds); }

  // ---- the pointer (world coordinates), taking effect in the next frame
  void press(engine::Vec2 at) { script_.press(at); }
  void move(engine::Vec2 at) { script_.move(at); }
  void release() { script_.release(); }

  // ---- objects
  [[nodiscard]] std::vector<engine::GameObject*> select(const scripting::Selector& s) const {
    return script_.select(s);
  }
  [[nodiscard]] engine::GameObject* selectOne(const scripting::Selector& s) const { return script_.selectOne(s); }
  [[nodiscard]] engine::GameObject* byName(const std::string& name, int nth = 0) const;
  // The objects as the script's `dump` shows them.
  [[nodiscard]] nlohmann::json dump(const std::optional<scripting::Selector>& s = std::nullopt) const;

  // ---- commands
  // Runs one parsed command; an error text when it cannot.
  std::optional<std::string> run(const scripting::Command& c) { return script_.run(c); }
  // Runs a script; 0 when every line ran, 2 after the first bad line (an error event).
  // It stops early, at the next line or frame, once the events cannot be written
  // (events().outputError()).
  int runScript(std::istream& in);
  // Plays the current level as a child who knows no rules would: every picture that can
  // still be moved is dragged onto every trigger object in turn. Returns the catches made.
  int solve() { return script_.solve(); }
  // Starts the program again: same preference store, in-memory state reset.
  void restart() override;
  // Asks for a scene by name or build index, entered in the next frame.
  void loadNow(const std::string& scene);
  // One world step of `dt`; false, and no step, once the events cannot be written.
  bool frame(double dt) override;

  [[nodiscard]] engine::World& world() noexcept override { return *world_; }
  [[nodiscard]] EventRecorder& events() noexcept { return events_; }
  [[nodiscard]] HeadlessAudio& audio() noexcept { return *audio_; }
  [[nodiscard]] HeadlessAds& ads() noexcept { return *ads_; }
  [[nodiscard]] RecordingLinks& links() noexcept { return links_; }
  [[nodiscard]] platform::StderrDiagnostics& diagnostics() noexcept { return diag_; }
  [[nodiscard]] engine::PreferenceStore& prefs() noexcept override { return *prefs_; }
  [[nodiscard]] const engine::SceneCatalogue& catalogue() const noexcept { return catalogue_; }

 private:
  void build();
  void emitError(const std::string& text);

  const engine::SceneCatalogue& catalogue_;
  const engine::Registry& registry_;
  game::Settings settings_;
  SimOptions options_;
  double timeBase_ = 0;  // game time of earlier runs, so `t` counts from the first start

  EventRecorder events_;
  class OffsetSink;
  std::unique_ptr<OffsetSink> sink_;
  platform::StderrDiagnostics diag_;
  std::unique_ptr<engine::PreferenceStore> prefs_;
  std::unique_ptr<HeadlessAudio> audio_;
  RecordingLinks links_;
  NullLog log_;
  std::unique_ptr<platform::SeededRandom> random_;
  std::unique_ptr<HeadlessAds> ads_;
  std::unique_ptr<engine::World> world_;
  long long frameBase_ = 0;
  long long framesSinceFlush_ = 0;
  scripting::ScriptInterpreter script_{*this};
};

}  // namespace headless
