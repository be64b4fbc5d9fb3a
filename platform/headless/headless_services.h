// Headless implementations of the engine's services that record what they were asked to
// do, for game-sim and every test. The portable ones (preferences, random numbers,
// diagnostics) are in platform/common.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ads/ad_service.h"
#include "engine/events.h"
#include "engine/services.h"
#include "platform/common/keep.h"

namespace headless {

using platform::Keep;
using platform::keepIf;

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
// a test to read (unless told to keep none). Once a line cannot be written (a full disk,
// a closed output, a reader that went away) it prints no more and says so.
class EventRecorder final : public engine::EventSink {
 public:
  explicit EventRecorder(std::ostream* out = nullptr, Keep keep = Keep::All) : out_(out), keep_(keep) {}
  void emit(const engine::Event& event) override;
  std::vector<engine::Event> events;
  // The events of one type.
  [[nodiscard]] std::vector<engine::Event> ofType(const std::string& type) const;
  // Writes out what the stream still holds (a no-op when nothing was printed since the
  // last flush); false when it or an earlier line could not be written.
  bool flush();
  // Empty, or why the lines could not be written (the system's reason).
  [[nodiscard]] const std::string& outputError() const noexcept { return outputError_; }

 private:
  void checkOutput();

  std::ostream* out_;
  Keep keep_;
  bool unflushed_ = false;
  std::string outputError_;
};

}  // namespace headless
