// The game's own sound mixer: a few voices at once, each with its volume, summed into
// one mono stream with a soft limiter. Pure logic, no device: the audio device calls
// mix() from its thread and guards every call with the device lock.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace desktop {

// A decoded clip: mono samples in [-1, 1] at the mixer's rate.
struct SoundClip {
  std::vector<float> samples;
};

class Mixer {
 public:
  static constexpr std::size_t kDefaultVoices = 16;

  explicit Mixer(std::size_t voices = kDefaultVoices);

  // Starts a clip from its beginning. While paused the clip is dropped, so switching
  // the sound back on never plays a backlog. When every voice is busy, the voice that
  // has played longest is taken over.
  void play(std::shared_ptr<const SoundClip> clip, float volume);
  // The game's global sound switch. Paused, the output is silence and the voices keep
  // their place; resumed, they go on from where they were.
  void setPaused(bool paused) noexcept { paused_ = paused; }
  [[nodiscard]] bool paused() const noexcept { return paused_; }
  // Writes `frames` mono samples to `out`. A voice that reaches its clip's end is freed.
  void mix(float* out, std::size_t frames) noexcept;
  // Voices holding a clip (playing, or held by the pause).
  [[nodiscard]] std::size_t activeVoices() const noexcept;
  // True when something can be heard: not paused and at least one voice busy.
  [[nodiscard]] bool audible() const noexcept { return !paused_ && activeVoices() > 0; }
  // Frees every voice.
  void stopAll() noexcept;

 private:
  struct Voice {
    std::shared_ptr<const SoundClip> clip;
    std::size_t position = 0;
    float volume = 1;
    unsigned long long started = 0;  // order of starting, to find the oldest
  };
  std::vector<Voice> voices_;
  unsigned long long starts_ = 0;
  bool paused_ = false;
};

// The limiter applied to the summed voices: the identity up to the knee, then a smooth
// curve that approaches but never passes full scale.
[[nodiscard]] float softLimit(float x) noexcept;

}  // namespace desktop
