// The engine's smaller services on the desktop: links through SDL_OpenURL, the game's
// debug log and its events on stdout, and where the preferences live.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "engine/events.h"
#include "engine/services.h"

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

// The game's debug log, one line each, on `out`.
class StreamLog final : public engine::DebugLog {
 public:
  explicit StreamLog(std::ostream& out) : out_(out) {}
  void write(std::string_view line) override { out_ << line << '\n'; }

 private:
  std::ostream& out_;
};

// Prints each event as a JSON line when given a stream; drops them otherwise.
class PrintedEvents final : public engine::EventSink {
 public:
  explicit PrintedEvents(std::ostream* out) : out_(out) {}
  void emit(const engine::Event& event) override;

 private:
  std::ostream* out_;
};

// The preference file in SDL's per-user folder for the game; nullopt (with a warning)
// when there is none.
[[nodiscard]] std::optional<std::string> defaultPreferencesFile(engine::Diagnostics& diag);

}  // namespace desktop
