#include "platform/sdl/sound_bank.h"

#include <filesystem>

#include "platform/sdl/wav_file.h"

namespace desktop {

SoundBank::SoundBank(std::string folder, int rate, engine::Diagnostics& diag)
    : folder_(std::move(folder)), rate_(rate), diag_(diag) {}

std::shared_ptr<const SoundClip> SoundBank::get(std::string_view name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  std::shared_ptr<const SoundClip> clip;
  const bool plainName = !name.empty() && name.find('/') == std::string_view::npos && name != "." && name != "..";
  if (!plainName) {
    diag_.warn("sound: \"" + std::string(name) + "\" is not a clip name");
  } else {
    auto read = readWav(folder_ + "/" + std::string(name) + ".wav");
    if (auto* e = std::get_if<std::string>(&read)) {
      diag_.warn("sound: " + *e);
    } else {
      auto& wav = std::get<WavData>(read);
      auto c = std::make_shared<SoundClip>();
      c->samples = resample(wav.samples, wav.rate, rate_);
      clip = std::move(c);
    }
  }
  clips_.emplace(std::string(name), clip);
  return clip;
}

void SoundBank::preloadAll() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, ec))
    if (entry.path().extension() == ".wav") (void)get(entry.path().stem().string());
  if (ec) diag_.warn("sound: " + folder_ + ": " + ec.message());
}

}  // namespace desktop
