// Headless implementations of the engine's services: used by game-sim and every test.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ads/ad_service.h"
#include "engine/events.h"
#include "engine/services.h"

namespace headless {

// Whether a headless service keeps what it saw for a test to read, or only passes it on:
// a long run (game-sim, a soak) must not grow with every sound, line and event.
enum class Keep { All, None };

// Appends `item` to `list` when the service keeps what it saw.
template <class T, class U>
void keepIf(Keep keep, std::vector<T>& list, U&& item) {
  if (keep == Keep::All) list.emplace_back(std::forward<U>(item));
}

// Records what was played; the pause is only a flag.
class HeadlessAudio final : public engine::AudioOutput {
 public:
  explicit HeadlessAudio(Keep keep = Keep::All) : keep_(keep) {}
  void play(const std::string& clip, float volume) override;
  void setPaused(bool paused) override { paused_ = paused; }
  [[nodiscard]] bool paused() const override { return paused_; }
  std::vector<std::string> played;  // clips started while not paused

 private:
  Keep keep_;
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
  explicit RecordingLinks(Keep keep = Keep::All) : keep_(keep) {}
  bool open(const std::string& url) override {
    keepIf(keep_, opened, url);
    return true;
  }
  std::vector<std::string> opened;

 private:
  Keep keep_;
};

// The debug log's lines, kept (or dropped: the world also sends each as a "log" event).
class NullLog final : public engine::DebugLog {
 public:
  explicit NullLog(Keep keep = Keep::All) : keep_(keep) {}
  void write(std::string_view line) override { keepIf(keep_, lines, line); }
  std::vector<std::string> lines;

 private:
  Keep keep_;
};

// Warnings to stderr and/or collected, for tests.
class StderrDiagnostics final : public engine::Diagnostics {
 public:
  explicit StderrDiagnostics(bool print = true, Keep keep = Keep::All) : print_(print), keep_(keep) {}
  void warn(std::string_view message) override;
  std::vector<std::string> warnings;

 private:
  bool print_;
  Keep keep_;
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
class HeadlessAds final : public game::AdService {
 public:
  enum class Mode { Ready, Never, After };
  HeadlessAds(Mode mode = Mode::Ready, double after = 0, Keep keep = Keep::All)
      : mode_(mode), after_(after), keep_(keep) {}
  void initialize(const std::string& gameId, bool testMode) override;
  [[nodiscard]] bool isReady(const std::string& placement) override;
  [[nodiscard]] std::optional<game::AdContent> placementContent(const std::string& placement) override;
  void show(const game::AdContent& content) override { keepIf(keep_, shown, content.placement); }
  void tick(double dt) override {
    if (initialized_) elapsed_ += dt;
  }
  int readyQueries = 0;
  std::vector<std::string> shown;
  std::vector<std::string> initializedWith;

 private:
  Mode mode_;
  double after_;
  Keep keep_;
  double elapsed_ = 0;
  bool initialized_ = false;
};

// Prints each event as a JSON line as it happens (when given a stream) and keeps it for
// a test to read (unless told to keep none).
class EventRecorder final : public engine::EventSink {
 public:
  explicit EventRecorder(std::ostream* out = nullptr, Keep keep = Keep::All) : out_(out), keep_(keep) {}
  void emit(const engine::Event& event) override;
  std::vector<engine::Event> events;
  // The events of one type.
  [[nodiscard]] std::vector<engine::Event> ofType(const std::string& type) const;

 private:
  std::ostream* out_;
  Keep keep_;
};

}  // namespace headless
