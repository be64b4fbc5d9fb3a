/*
 * Feeds the game's sounds to SDL, whose audio callback pulls samples from one mixer. open() takes
 * the recipe, opens the device and builds the clip bank; play() then gets a clip from the bank and
 * hands it to the mixer. The callback can run on another thread, so the game's side touches the
 * mixer under the device lock. Without a device play() does nothing, but both pause states are
 * still kept.
 */
#include "platform/sdl/audio_device.h"

#include <utility>

namespace desktop {

namespace {
// Locks the device for the scope, so the mixer is never changed while it mixes.
class DeviceLock {
 public:
  explicit DeviceLock(SDL_AudioDeviceID d) : d_(d) {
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
  auto held = std::make_shared<synth::SoundRecipe>(std::move(recipe));
  // Copies of the function share one recipe and the call moves it out, so it serves a single call.
  return [held]() -> std::variant<synth::SoundRecipe, std::string> { return std::move(*held); };
}

AudioDevice::AudioDevice(RecipeSource recipe, engine::Diagnostics& diag) : diag_(diag), recipe_(std::move(recipe)) {}

std::string AudioDevice::open() {
  if (opened_) return {};
  // Set before anything can fail, so a failed opening is not tried again.
  opened_ = true;
  auto recipe = recipe_ ? recipe_() : std::variant<synth::SoundRecipe, std::string>(synth::SoundRecipe{});
  recipe_ = nullptr;
  if (auto* why = std::get_if<std::string>(&recipe)) return *why;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    diag_.warn(std::string("audio: no sound output (") + SDL_GetError() + "); the game runs silent");
    return {};
  }
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 512;  // about 12 ms: a tap sounds at once
  want.callback = &AudioDevice::fill;
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) {
    diag_.warn(std::string("audio: no sound output (") + SDL_GetError() + "); the game runs silent");
    return {};
  }
  // Only the rate may differ from the one asked for: clips are made for have.freq, while fill()
  // can count on mono floats.
  bank_ = std::make_unique<SoundBank>(std::move(std::get<synth::SoundRecipe>(recipe)), have.freq, diag_);
  // SDL opens a device paused, so it is started here, unless suspend(true) came before the
  // opening.
  SDL_PauseAudioDevice(device_, away_ ? 1 : 0);
  return {};
}

AudioDevice::~AudioDevice() {
  // Closing ends the callbacks before the mixer they use is destroyed.
  if (device_) SDL_CloseAudioDevice(device_);
}

void AudioDevice::fill(void* self, Uint8* stream, int bytes) {
  auto* me = static_cast<AudioDevice*>(self);
  me->mixer_.mix(reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / sizeof(float));
}

void AudioDevice::play(const std::string& clip, float volume) {
  if (!device_ || paused_) return;
  // Fetched before locking: a clip made under the lock would hold up the callback.
  auto c = bank_->get(clip);
  DeviceLock lock(device_);
  mixer_.play(std::move(c), volume);
}

void AudioDevice::setPaused(bool paused) {
  paused_ = paused;
  DeviceLock lock(device_);
  mixer_.setPaused(paused);
}

void AudioDevice::suspend(bool away) {
  away_ = away;
  if (device_) SDL_PauseAudioDevice(device_, away ? 1 : 0);
}

bool AudioDevice::audible() const {
  if (!device_) return false;
  DeviceLock lock(device_);
  return mixer_.audible();
}

}  // namespace desktop
