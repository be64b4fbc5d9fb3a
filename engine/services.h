// The platform services the engine reaches the outside world through. Each has a
// headless implementation (platform/headless) and a real one (platform/sdl, web).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Plays clips; one global pause silences everything and lasts across scene loads.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual void play(const std::string& clip, float volume) = 0;
  virtual void setPaused(bool paused) = 0;
  [[nodiscard]] virtual bool paused() const = 0;
};

// Persisted string preferences; a missing key reads as the empty string.
class PreferenceStore {
 public:
  virtual ~PreferenceStore() = default;
  [[nodiscard]] virtual std::string get(std::string_view key) const = 0;
  virtual void set(std::string_view key, std::string_view value) = 0;
};

// Opens an address with the system (never through a shell). The engine checks the
// address before it gets here.
class LinkOpener {
 public:
  virtual ~LinkOpener() = default;
  virtual bool open(const std::string& url) = 0;
};

// The game's own debug log (ad counter, catch count, "work!", "ok").
class DebugLog {
 public:
  virtual ~DebugLog() = default;
  virtual void write(std::string_view line) = 0;
};

// Engine and content warnings: a missing reference, an unknown clip. Never the game's log.
class Diagnostics {
 public:
  virtual ~Diagnostics() = default;
  virtual void warn(std::string_view message) = 0;
};

// Seedable pseudo-random integers.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // A uniformly drawn integer in [lo, hi); lo when the range is empty.
  virtual int range(int lo, int hi) = 0;
};

// The game's rule for which addresses it may open, offered as a game service
// (engine/game_services.h); a world without one opens none.
class LinkCheck {
 public:
  virtual ~LinkCheck() = default;
  // Why `url` may not be opened, or nullopt when it may.
  [[nodiscard]] virtual std::optional<std::string> refuse(std::string_view url) const = 0;
};

}  // namespace engine
