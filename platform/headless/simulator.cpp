#include "platform/headless/simulator.h"

#include <cmath>
#include <istream>
#include <ostream>

#include "ads/ad_requests.h"
#include "engine/field_visitor.h"
#include "engine/game_object.h"
#include "engine/language.h"
#include "game_settings/settings_service.h"
#include "platform/common/file_preferences.h"
#include "platform/common/memory_preferences.h"
#include "platform/common/option_numbers.h"
#include "scripting/object_description.h"

namespace headless {

using engine::GameObject;

std::optional<AdsBehaviour> parseAdsOption(std::string_view text) {
  if (text == "ready") return AdsBehaviour{HeadlessAds::Mode::Ready, 0};
  if (text == "never") return AdsBehaviour{HeadlessAds::Mode::Never, 0};
  if (text.rfind("after:", 0) == 0) {
    const auto s = platform::parseDecimal(text.substr(6), 0, kLongestAdWait);
    if (!s) return std::nullopt;
    return AdsBehaviour{HeadlessAds::Mode::After, *s};
  }
  return std::nullopt;
}

// Adds the frames and seconds of earlier runs, so a restart does not turn time back.
class Simulator::OffsetSink final : public engine::EventSink {
 public:
  // Holds the bases by reference, so the sums restart() makes apply to later events without a new
  // sink.
  OffsetSink(EventRecorder& inner, long long& frames, double& seconds) : inner_(inner), frames_(frames), seconds_(seconds) {}
  void emit(const engine::Event& e) override {
    engine::Event copy = e;
    copy.frame += frames_;
    copy.time += seconds_;
    inner_.emit(copy);
  }

 private:
  EventRecorder& inner_;
  long long& frames_;
  double& seconds_;
};

Simulator::Simulator(const engine::SceneCatalogue& catalogue, const engine::Registry& registry,
                     game::Settings settings, SimOptions options)
    : catalogue_(catalogue),
      registry_(registry),
      settings_(std::move(settings)),
      options_(std::move(options)),
      events_(options_.out, options_.keep),
      diag_(options_.printWarnings, options_.keep),
      links_(options_.keep),
      log_(options_.keep) {
  sink_ = std::make_unique<OffsetSink>(events_, frameBase_, timeBase_);
  if (options_.prefsFile)
    prefs_ = std::make_unique<platform::FilePreferences>(*options_.prefsFile, diag_);
  else
    prefs_ = std::make_unique<platform::MemoryPreferences>();
  build();
}

Simulator::~Simulator() = default;

void Simulator::build() {
  // Comes before the new world is made and its first scene asked for, so neither starts from state
  // the previous run left behind.
  registry_.resetProgramState();
  audio_ = std::make_unique<HeadlessAudio>(options_.keep);
  random_ = std::make_unique<platform::SeededRandom>(options_.seed);
  ads_ = std::make_unique<HeadlessAds>(options_.ads.mode, options_.ads.after, options_.keep);
  engine::GameServices gameServices;
  game::offerSettings(gameServices, settings_);
  game::offerAds(gameServices, *ads_);
  world_ = std::make_unique<engine::World>(
      catalogue_, engine::Services{*audio_, *prefs_, links_, log_, diag_, *random_, *sink_, std::move(gameServices)});
  world_->setLanguage(
      engine::pickLanguage(prefs_->get(engine::kLanguageKey), options_.systemLocales, options_.languages));
  loadNow(options_.start);
}

void Simulator::loadNow(const std::string& scene) { scripting::loadSceneByNameOrIndex(*world_, scene); }

void Simulator::restart() {
  // The bases accumulate over restarts: after runs of 100 and 50 frames frameBase_ is 150, and
  // frame 5 of the third run is recorded as 155. Both must be read before the world is destroyed.
  frameBase_ += world_->frame();
  timeBase_ += world_->time();
  // The old world was given the audio, random and ad objects that build() replaces, so it has to
  // go before they do.
  world_.reset();
  build();
}

bool Simulator::frame(double dt) {
  // Events that can no longer be written end the run: nobody would see what follows.
  // They are written out every few thousand frames (milliseconds), so that a long wait
  // finds that out at once and not when it ends.
  constexpr long long kFramesPerFlush = 4096;
  if (++framesSinceFlush_ >= kFramesPerFlush) {
    framesSinceFlush_ = 0;
    events_.flush();
  }
  if (!events_.outputError().empty()) return false;
  world_->step(dt);
  return true;
}

GameObject* Simulator::byName(const std::string& name, int nth) const {
  return selectOne(scripting::Selector{scripting::Selector::By::Name, name, nth, true});
}

nlohmann::json Simulator::dump(const std::optional<scripting::Selector>& s) const {
  return scripting::describeObjects(*world_, s);
}

void Simulator::emitError(const std::string& text) {
  // Sent through sink_ rather than straight to events_, because the world's frame and time count
  // only the current run.
  sink_->emit(engine::Event{"error", {{"text", text}}, world_->frame(), world_->time()});
}

int Simulator::runScript(std::istream& in) {
  // The events so far are written out before the next line is read (a program that
  // feeds the script line by line sees them at once); once they cannot be, no more lines run.
  const scripting::ScriptEnd end =
      script_.runLines([&](std::string& line) { return events_.flush() && static_cast<bool>(std::getline(in, line)); });
  if (end.why != scripting::ScriptEnd::Why::BadLine) return 0;
  emitError("line " + std::to_string(end.line) + ": " + end.error);
  return 2;
}

}  // namespace headless
