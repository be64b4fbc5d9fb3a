// The headless port: no window, no input of its own and nothing on a screen. Its clock is
// virtual (it moves only by the frames stepped and the waits asked for), so a script runs
// its frames as fast as they can be made; sounds, links and the debug log are recorded.
// Runs the game session in the tests without SDL.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/headless_services.h"

namespace headless {

class HeadlessBackend final : public platform::Backend {
 public:
  // `locales`: the languages the player's system prefers, most preferred first.
  explicit HeadlessBackend(engine::PreferenceStore& prefs, std::vector<std::string> locales = {})
      : prefs_(prefs), locales_(std::move(locales)) {}

  // ---- platform::Backend
  [[nodiscard]] engine::AudioOutput& audio() noexcept override { return audio_; }
  [[nodiscard]] engine::PreferenceStore& preferences() noexcept override { return prefs_; }
  [[nodiscard]] engine::LinkOpener& links() noexcept override { return links_; }
  [[nodiscard]] engine::DebugLog& debugLog() noexcept override { return log_; }
  [[nodiscard]] std::vector<std::string> preferredLanguages() override { return locales_; }
  void sceneEntered(const std::string& name) override { scenes.push_back(name); }
  // The network a test gives (`network`), noting the publisher asked for.
  [[nodiscard]] game::AdService* adNetwork(const std::string& client, bool testMode) override {
    networkAsked.emplace_back(client, testMode);
    return network;
  }
  void attach(engine::World& world, platform::StandinAds& /*ads*/) override { world_ = &world; }
  bool pollInput() override { return true; }
  void step(double dt) override;
  void present() override { ++presented; }
  [[nodiscard]] double now() override { return clock_; }
  void sleep(double seconds) override { clock_ += seconds; }
  void setScripted(bool /*on*/) override {}
  [[nodiscard]] std::string screenshot(const std::string& path) override;
  [[nodiscard]] platform::LoopOwner loopOwner() const noexcept override { return platform::LoopOwner::VirtualClock; }
  // Nobody plays without a script: returns at once.
  void runLoop() override {}
  [[nodiscard]] bool ending() const noexcept override { return false; }
  [[nodiscard]] int exitStatus() const noexcept override { return 0; }

  // The ad network adNetwork() gives (none unless a test sets one), and each publisher
  // and test mode it was asked for.
  game::AdService* network = nullptr;
  std::vector<std::pair<std::string, bool>> networkAsked;

  // The world the session attached last.
  [[nodiscard]] engine::World* world() const noexcept { return world_; }

  std::vector<std::string> scenes;  // the names of the scenes entered, in order
  long long presented = 0;          // frames presented

 private:
  engine::PreferenceStore& prefs_;
  std::vector<std::string> locales_;
  HeadlessAudio audio_;
  RecordingLinks links_;
  NullLog log_;
  engine::World* world_ = nullptr;
  double clock_ = 0;
};

}  // namespace headless
