/*
 * Adds up a fixed set of voices into a mono buffer. play() puts a clip into a voice, mix() moves
 * it along and empties it at the clip's end, and a null clip is what marks a voice as free
 * throughout. Nothing here locks, so calls from different threads must be serialised by the
 * caller.
 */
#include "platform/sdl/mixer.h"

#include <algorithm>
#include <cmath>

namespace desktop {

namespace {
constexpr float kKnee = 0.8f;
}

float softLimit(float x) noexcept {
  const float a = std::fabs(x);
  // Written as a negation so that NaN lands here too and becomes silence.
  if (!(a > kKnee)) return std::isnan(x) ? 0.0f : x;
  const float over = (a - kKnee) / (1 - kKnee);
  // tanh has slope 1 at zero, so the curve leaves the knee without a kink: 1.0 comes out as about
  // 0.95.
  const float y = kKnee + (1 - kKnee) * std::tanh(over);
  return x < 0 ? -y : y;
}

// At least one voice, since play() dereferences the oldest one when none is free.
Mixer::Mixer(std::size_t voices) : voices_(std::max<std::size_t>(voices, 1)) {}

void Mixer::play(std::shared_ptr<const SoundClip> clip, float volume) {
  if (paused_ || !clip || clip->samples.empty()) return;
  Voice* slot = nullptr;
  for (Voice& v : voices_)
    if (!v.clip) {
      slot = &v;
      break;
    }
  if (!slot)
    slot = &*std::min_element(voices_.begin(), voices_.end(),
                              [](const Voice& a, const Voice& b) { return a.started < b.started; });
  slot->clip = std::move(clip);
  slot->position = 0;
  slot->volume = std::max(0.0f, volume);
  slot->started = ++starts_;
}

void Mixer::mix(float* out, std::size_t frames) noexcept {
  std::fill(out, out + frames, 0.0f);
  if (paused_) return;
  for (Voice& v : voices_) {
    if (!v.clip) continue;
    const std::vector<float>& s = v.clip->samples;
    // Cannot underflow: empty clips are refused by play() and finished voices are cleared below,
    // so `position` stays under the size.
    const std::size_t n = std::min(frames, s.size() - v.position);
    for (std::size_t i = 0; i < n; ++i) out[i] += s[v.position + i] * v.volume;
    v.position += n;
    if (v.position >= s.size()) v = Voice{};
  }
  for (std::size_t i = 0; i < frames; ++i) out[i] = softLimit(out[i]);
}

std::size_t Mixer::activeVoices() const noexcept {
  return static_cast<std::size_t>(
      std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.clip != nullptr; }));
}

void Mixer::stopAll() noexcept {
  for (Voice& v : voices_) v = Voice{};
}

}  // namespace desktop
