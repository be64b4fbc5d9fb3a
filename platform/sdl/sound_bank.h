// The game's sound clips by name, read from <folder>/<clip>.wav and converted once to
// the mixer's rate. A clip that cannot be read is reported once and stays silent.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/services.h"
#include "platform/sdl/mixer.h"

namespace desktop {

class SoundBank {
 public:
  SoundBank(std::string folder, int rate, engine::Diagnostics& diag);
  // The clip of that name; null (after one warning) when it cannot be read.
  [[nodiscard]] std::shared_ptr<const SoundClip> get(std::string_view name);
  // Reads every clip in the folder now, so the first play of each does not wait on the disk.
  void preloadAll();
  [[nodiscard]] int rate() const noexcept { return rate_; }

 private:
  std::string folder_;
  int rate_;
  engine::Diagnostics& diag_;
  std::map<std::string, std::shared_ptr<const SoundClip>, std::less<>> clips_;
};

}  // namespace desktop
