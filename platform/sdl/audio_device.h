// The engine's audio output on the desktop: SDL's audio device fed by our own mixer.
// Two pauses, kept apart: the game's global sound switch (setPaused, the engine's) and
// the device pause while the window is away (suspend), which leaves the switch alone.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/services.h"
#include "platform/sdl/mixer.h"
#include "platform/sdl/sound_bank.h"

namespace desktop {

class AudioDevice final : public engine::AudioOutput {
 public:
  // Opens the default output; the clips are made from `recipe`. Without a device the
  // game runs silent after one warning.
  AudioDevice(synth::SoundRecipe recipe, engine::Diagnostics& diag);
  ~AudioDevice() override;
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // ---- engine::AudioOutput
  void play(const std::string& clip, float volume) override;
  void setPaused(bool paused) override;
  [[nodiscard]] bool paused() const override { return paused_; }

  // Stops the device while the window is hidden or unfocused, and starts it again.
  void suspend(bool away);
  // Makes clips ahead of their first play for about `seconds` (see SoundBank::prepare);
  // false once they are all made.
  bool prepareSounds(double seconds) { return bank_ && bank_->prepare(seconds); }
  // True while a voice can be heard (the frame loop keeps running then).
  [[nodiscard]] bool audible() const;
  [[nodiscard]] bool isOpen() const noexcept { return device_ != 0; }

 private:
  static void fill(void* self, Uint8* stream, int bytes);

  engine::Diagnostics& diag_;
  SDL_AudioDeviceID device_ = 0;
  Mixer mixer_;
  std::unique_ptr<SoundBank> bank_;
  bool paused_ = false;
};

}  // namespace desktop
