// Headless implementations of the engine's services: used by game-sim and every test.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/events.h"
#include "engine/services.h"

namespace headless {

// Records what was played; the pause is only a flag.
class HeadlessAudio final : public engine::AudioOutput {
 public:
  void play(const std::string& clip, float volume) override;
  void setPaused(bool paused) override { paused_ = paused; }
  [[nodiscard]] bool paused() const override { return paused_; }
  std::vector<std::string> played;  // clips started while not paused

 private:
  bool paused_ = false;
};

// Preferences kept in memory only.
class MemoryPreferences final : public engine::PreferenceStore {
 public:
  [[nodiscard]] std::string get(std::string_view key) const override;
  void set(std::string_view key, std::string_view value) override;

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

// Records the addresses it was asked to open; never starts anything.
class RecordingLinks final : public engine::LinkOpener {
 public:
  bool open(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
  std::vector<std::string> opened;
};

class NullLog final : public engine::DebugLog {
 public:
  void write(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;
};

// Warnings to stderr (or collected, for tests).
class StderrDiagnostics final : public engine::Diagnostics {
 public:
  explicit StderrDiagnostics(bool print = true) : print_(print) {}
  void warn(std::string_view message) override;
  std::vector<std::string> warnings;

 private:
  bool print_;
};

// A small, fast generator whose sequence is the same on every platform.
class SeededRandom final : public engine::RandomSource {
 public:
  explicit SeededRandom(std::uint64_t seed = 1) : state_(seed) {}
  int range(int lo, int hi) override;
  [[nodiscard]] std::uint64_t next() noexcept;

 private:
  std::uint64_t state_;
};

// An ad service that is ready at once, never, or after some seconds of game time.
class HeadlessAds final : public engine::AdService {
 public:
  enum class Mode { Ready, Never, After };
  HeadlessAds(Mode mode = Mode::Ready, double after = 0) : mode_(mode), after_(after) {}
  void initialize(const std::string& gameId, bool testMode) override;
  [[nodiscard]] bool isReady(const std::string& placement) override;
  [[nodiscard]] std::optional<engine::AdContent> placementContent(const std::string& placement) override;
  void show(const engine::AdContent& content) override { shown.push_back(content.placement); }
  void tick(double dt) override {
    if (initialized_) elapsed_ += dt;
  }
  int readyQueries = 0;
  std::vector<std::string> shown;
  std::vector<std::string> initializedWith;

 private:
  Mode mode_;
  double after_;
  double elapsed_ = 0;
  bool initialized_ = false;
};

// Keeps every event; optionally prints each as a JSON line.
class EventRecorder final : public engine::EventSink {
 public:
  explicit EventRecorder(std::ostream* out = nullptr) : out_(out) {}
  void emit(const engine::Event& event) override;
  std::vector<engine::Event> events;
  // The events of one type.
  [[nodiscard]] std::vector<engine::Event> ofType(const std::string& type) const;

 private:
  std::ostream* out_;
};

}  // namespace headless
