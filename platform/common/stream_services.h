// The game's debug log and its events written to C streams, and lines on stderr: what
// every port's program prints. C stdio rather than iostreams: the web build would
// otherwise carry their locale machinery.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/events.h"
#include "engine/services.h"

namespace platform {

// The game's debug log, one line each, on `out`.
class StreamLog final : public engine::DebugLog {
 public:
  explicit StreamLog(std::FILE* out) : out_(out) {}
  void write(std::string_view line) override {
    std::fwrite(line.data(), 1, line.size(), out_);
    std::fputc('\n', out_);
  }

 private:
  std::FILE* out_;
};

// Prints each event as a JSON line (flushed, so a reader sees it at once) when given a
// stream; drops them otherwise. `onScene`, when given, hears the name of every scene
// entered, printed or not.
class PrintedEvents final : public engine::EventSink {
 public:
  using SceneHook = std::function<void(const std::string& name)>;
  explicit PrintedEvents(std::FILE* out, SceneHook onScene = nullptr) : out_(out), onScene_(std::move(onScene)) {}
  void emit(const engine::Event& event) override;

 private:
  std::FILE* out_;
  SceneHook onScene_;
};

// Writes `text` and a line break on stderr.
void printError(const std::string& text);

}  // namespace platform
