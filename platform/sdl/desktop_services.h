// The engine's smaller services on the desktop: links through SDL_OpenURL, the game's
// debug log and its events on the streams given, and where the preferences live.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "engine/events.h"
#include "engine/services.h"
#include "game_settings/settings.h"

namespace desktop {

// Opens an address with the system's browser through SDL (never a shell). The world
// has already checked the address.
class SdlLinks final : public engine::LinkOpener {
 public:
  explicit SdlLinks(engine::Diagnostics& diag) : diag_(diag) {}
  bool open(const std::string& url) override;

 private:
  engine::Diagnostics& diag_;
};

// The game's debug log, one line each, on `out`. C stdio rather than iostreams here and
// in the rest of the program: the web build would otherwise carry their locale machinery.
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
  using SceneHook = void (*)(const std::string& name);
  explicit PrintedEvents(std::FILE* out, SceneHook onScene = nullptr) : out_(out), onScene_(onScene) {}
  void emit(const engine::Event& event) override;

 private:
  std::FILE* out_;
  SceneHook onScene_;
};

// The kind of device of the system the program runs on, for its store page.
[[nodiscard]] game::DeviceKind systemDeviceKind() noexcept;

// The preference file in SDL's per-user folder for the game; nullopt (with a warning)
// when there is none.
[[nodiscard]] std::optional<std::string> defaultPreferencesFile(engine::Diagnostics& diag);

}  // namespace desktop
