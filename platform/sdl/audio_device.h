// The engine's audio output on the desktop: SDL's audio device fed by our own mixer.
// Two pauses, kept apart: the game's global sound switch (setPaused, the engine's) and
// the device pause while the window is away (suspend), which leaves the switch alone.
//
// An open SDL device wakes its thread for every buffer (about 90 times a second, more
// with a sound server), paused or not: SDL only feeds it silence then. Where the device
// may rest (restWhenQuiet), it is closed once nothing has sounded for kQuietHold, at once
// while the sound is switched off or the window is away, and opened again inside the
// play() that needs it, the clip in place before the device asks for its first buffer.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <optional>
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

// Seconds on a steady clock (the device's rest is timed with it).
using SecondsClock = std::function<double()>;

class AudioDevice final : public engine::AudioOutput {
 public:
  // How long the device stays open after the last voice ended: the device's own buffers
  // (SDL's and the sound server's, tens of milliseconds) play out before it closes.
  static constexpr double kQuietHold = 1.0;

  // The clips are made from the recipe `recipe` gives. Nothing is opened yet: see open().
  // `clock` times the rest (SDL's performance counter when empty).
  AudioDevice(RecipeSource recipe, engine::Diagnostics& diag, SecondsClock clock = {});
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
  // Whether SDL's device is open now (with rests, closed while it rests).
  [[nodiscard]] bool isOpen() const noexcept { return device_ != 0; }

  // Lets the device close while nothing sounds (the desktop; off by default: in a
  // browser an audio context made again outside a touch may stay mute).
  void restWhenQuiet(bool on);
  // Closes the device when it has been quiet for kQuietHold; the frame loop calls it
  // every frame and when a sleep ends.
  void rest();
  // Seconds until rest() would close the device if nothing plays meanwhile; nullopt when
  // it will not (closed already, something sounds, or no rests).
  [[nodiscard]] std::optional<double> secondsUntilRest() const;

 private:
  static void fill(void* self, Uint8* stream, int bytes);
  // Opens SDL's device at the clips' rate, paused; false (after one warning) when it cannot.
  bool openDevice(int rate, bool allowOtherRate);
  void closeDevice();
  // Whether a voice holds a clip (playing, or held by a pause).
  [[nodiscard]] bool voicesWaiting() const;
  [[nodiscard]] double now() const;

  engine::Diagnostics& diag_;
  SecondsClock clock_;
  SDL_AudioDeviceID device_ = 0;
  Mixer mixer_;
  std::unique_ptr<SoundBank> bank_;
  RecipeSource recipe_;  // until the device is open
  bool opened_ = false;
  bool away_ = false;
  bool paused_ = false;
  int rate_ = 0;  // the clips' rate: the device's own, from its first opening
  bool rests_ = false;
  bool reopenWarned_ = false;
  double lastHeard_ = 0;  // on clock_: when a voice last played, or the device opened
};

}  // namespace desktop
