/*
 * Plays the game's clips through SDL, whose audio thread pulls samples from mixer_ by way of
 * fill() while the game adds voices to it. open() comes first: it takes the recipe, opens the
 * device and builds bank_ at the rate the device gave; while bank_ is null, play() drops its
 * sounds. After that device_ may be closed and opened again at the same rate, and mixer_ keeps its
 * voices meanwhile. lastHeard_ carries the time of the last sound from play() to rest().
 */
#include "platform/sdl/audio_device.h"

#include <algorithm>
#include <utility>

namespace desktop {

namespace {
// Locks the device for the scope, so the mixer is never changed while it mixes.
class DeviceLock {
 public:
  explicit DeviceLock(SDL_AudioDeviceID d) : d_(d) {
    // With no device open (id 0) no audio thread is mixing, so there is nothing to lock out.
    if (d_) SDL_LockAudioDevice(d_);
  }
  ~DeviceLock() {
    if (d_) SDL_UnlockAudioDevice(d_);
  }
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;

 private:
  SDL_AudioDeviceID d_;
};
}  // namespace

RecipeSource recipeInHand(synth::SoundRecipe recipe) {
  // std::function needs a copyable target, so the recipe sits behind a shared pointer. The call
  // moves it out: a second call would get a moved-from recipe.
  auto held = std::make_shared<synth::SoundRecipe>(std::move(recipe));
  return [held]() -> std::variant<synth::SoundRecipe, std::string> { return std::move(*held); };
}

AudioDevice::AudioDevice(RecipeSource recipe, engine::Diagnostics& diag, SecondsClock clock)
    : diag_(diag), clock_(std::move(clock)), recipe_(std::move(recipe)) {}

double AudioDevice::now() const {
  if (clock_) return clock_();
  return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

std::string AudioDevice::open() {
  if (opened_) return {};
  // Set before the steps that can fail, so a failed opening is not tried again.
  opened_ = true;
  auto recipe = recipe_ ? recipe_() : std::variant<synth::SoundRecipe, std::string>(synth::SoundRecipe{});
  recipe_ = nullptr;
  if (auto* why = std::get_if<std::string>(&recipe)) return *why;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    diag_.warn(std::string("audio: no sound output (") + SDL_GetError() + "); the game runs silent");
    return {};
  }
  if (!openDevice(44100, true)) return {};
  bank_ = std::make_unique<SoundBank>(std::move(std::get<synth::SoundRecipe>(recipe)), rate_, diag_);
  lastHeard_ = now();
  if (rests_ && (paused_ || away_)) {
    closeDevice();
    return {};
  }
  SDL_PauseAudioDevice(device_, away_ ? 1 : 0);
  return {};
}

bool AudioDevice::openDevice(int rate, bool allowOtherRate) {
  SDL_AudioSpec want{};
  want.freq = rate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 512;  // about 12 ms: a tap sounds at once
  want.callback = &AudioDevice::fill;
  want.userdata = this;
  SDL_AudioSpec have{};
  // With no change allowed, SDL converts to what the hardware takes, so a reopened device still
  // accepts samples at the rate the bank's clips were made for.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, allowOtherRate ? SDL_AUDIO_ALLOW_FREQUENCY_CHANGE : 0);
  if (device_ == 0) {
    if (allowOtherRate) {
      diag_.warn(std::string("audio: no sound output (") + SDL_GetError() + "); the game runs silent");
    } else if (!reopenWarned_) {
      reopenWarned_ = true;
      diag_.warn(std::string("audio: the sound output does not open again (") + SDL_GetError() +
                 "); sounds are dropped until it does");
    }
    return false;
  }
  if (allowOtherRate) rate_ = have.freq;
  return true;
}

void AudioDevice::closeDevice() {
  if (!device_) return;
  SDL_CloseAudioDevice(device_);  // waits for the device's thread: no mix runs after this
  device_ = 0;
}

// The device closes before the members go, since its thread reads mixer_ through `this`.
AudioDevice::~AudioDevice() { closeDevice(); }

void AudioDevice::fill(void* self, Uint8* stream, int bytes) {
  auto* me = static_cast<AudioDevice*>(self);
  // One channel of floats: 2048 bytes are 512 samples.
  me->mixer_.mix(reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / sizeof(float));
}

void AudioDevice::play(const std::string& clip, float volume) {
  if (!bank_ || paused_) return;
  auto c = bank_->get(clip);
  // Resting, the device opens paused, takes the clip, and only then asks for its first
  // buffer, which begins with the clip's first sample.
  const bool reopened = !device_;
  // openDevice() stands last, so a closed device is opened only once there is a clip to play on
  // it; otherwise the sound is dropped.
  if (reopened && (!rests_ || away_ || !c || !openDevice(rate_, false))) return;
  lastHeard_ = now();
  {
    DeviceLock lock(device_);
    mixer_.play(std::move(c), volume);
  }
  if (reopened) SDL_PauseAudioDevice(device_, 0);
}

void AudioDevice::setPaused(bool paused) {
  paused_ = paused;
  {
    DeviceLock lock(device_);
    mixer_.setPaused(paused);
  }
  // Before open() has built the bank, the switch is just noted in paused_ and the mixer.
  if (!rests_ || !bank_) return;
  if (paused) {
    closeDevice();
  } else if (!device_ && !away_ && voicesWaiting() && openDevice(rate_, false)) {
    lastHeard_ = now();
    SDL_PauseAudioDevice(device_, 0);
  }
}

void AudioDevice::suspend(bool away) {
  away_ = away;
  if (!rests_) {
    if (device_) SDL_PauseAudioDevice(device_, away ? 1 : 0);
    return;
  }
  if (!bank_) return;
  if (away) {
    closeDevice();  // the voices keep their place, and go on when the window is back
  } else if (!device_ && !paused_ && voicesWaiting() && openDevice(rate_, false)) {
    lastHeard_ = now();
    SDL_PauseAudioDevice(device_, 0);
  }
}

bool AudioDevice::voicesWaiting() const {
  DeviceLock lock(device_);
  return mixer_.activeVoices() > 0;
}

bool AudioDevice::audible() const {
  if (!device_) return false;
  DeviceLock lock(device_);
  return mixer_.audible();
}

void AudioDevice::restWhenQuiet(bool on) {
  rests_ = on;
  if (on && (paused_ || away_)) closeDevice();
}

void AudioDevice::rest() {
  if (!rests_ || !device_) return;
  const double t = now();
  if (audible()) {
    lastHeard_ = t;
  } else if (t - lastHeard_ >= kQuietHold) {
    closeDevice();
  }
}

std::optional<double> AudioDevice::secondsUntilRest() const {
  if (!rests_ || !device_ || audible()) return std::nullopt;
  return std::max(0.0, lastHeard_ + kQuietHold - now());
}

}  // namespace desktop
