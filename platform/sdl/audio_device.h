// The engine's audio output on the desktop: SDL's audio device fed by our own mixer.
// Two pauses, kept apart: the game's global sound switch (setPaused, the engine's) and
// the device pause while the window is away (suspend), which leaves the switch alone.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <variant>

#include "engine/services.h"
#include "platform/sdl/mixer.h"
#include "platform/sdl/sound_bank.h"

namespace desktop {

// Where the clips' recipe comes from: asked once, when the device opens. The recipe, or
// why it cannot be had (file, place, reason). The desktop hands over the recipe it checked
// with the content; the browser reads it only then, after its first frame.
using RecipeSource = std::function<std::variant<synth::SoundRecipe, std::string>()>;

// A source of a recipe already in hand.
[[nodiscard]] RecipeSource recipeInHand(synth::SoundRecipe recipe);

class AudioDevice final : public engine::AudioOutput {
 public:
  // The clips are made from the recipe `recipe` gives. Nothing is opened yet: see open().
  AudioDevice(RecipeSource recipe, engine::Diagnostics& diag);
  ~AudioDevice() override;
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // ---- engine::AudioOutput
  void play(const std::string& clip, float volume) override;
  void setPaused(bool paused) override;
  [[nodiscard]] bool paused() const override { return paused_; }

  // Opens the default output (once; later calls do nothing). The game opens it after its
  // first frame is on the screen: opening takes a while (in a browser the audio context,
  // about a tenth of a second) and nothing sounds before a first touch. Until then sounds
  // are dropped. Without a device the game runs silent after one warning. The recipe is
  // taken from its source first: when it cannot be had, the sound stays closed and the
  // reason is returned (else "").
  [[nodiscard]] std::string open();
  // Stops the device while the window is hidden or unfocused, and starts it again.
  void suspend(bool away);
  // Makes clips ahead of their first play for about `seconds` (see SoundBank::prepare);
  // false once they are all made (or there is no device to make them for).
  bool prepareSounds(double seconds) { return opened_ ? bank_ && bank_->prepare(seconds) : true; }
  // True while a voice can be heard (the frame loop keeps running then).
  [[nodiscard]] bool audible() const;
  [[nodiscard]] bool isOpen() const noexcept { return device_ != 0; }

 private:
  static void fill(void* self, Uint8* stream, int bytes);

  engine::Diagnostics& diag_;
  SDL_AudioDeviceID device_ = 0;
  Mixer mixer_;
  std::unique_ptr<SoundBank> bank_;
  RecipeSource recipe_;  // until the device is open
  bool opened_ = false;
  bool away_ = false;
  bool paused_ = false;
};

}  // namespace desktop
