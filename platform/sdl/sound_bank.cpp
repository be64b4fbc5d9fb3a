/*
 * Turns the recipe's clips into samples at the mixer's rate and keeps the results by name. A
 * request through get and the spare-time work of prepare both end in finish, which renders,
 * converts and stores, so the two share one map and one part-made renderer. A name in the map is
 * settled even when its value is null: it is neither rendered nor warned about again.
 */
#include "platform/sdl/sound_bank.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace desktop {

SoundBank::SoundBank(synth::SoundRecipe recipe, int rate, engine::Diagnostics& diag)
    : recipe_(std::move(recipe)), rate_(rate), diag_(diag) {}

std::shared_ptr<const SoundClip> SoundBank::finish(const synth::Clip& clip) {
  std::vector<float> rendered;
  // Compared by address, so the part-made renderer goes only to the clip it was started for. A
  // request for another clip leaves it waiting for its turn.
  if (preparing_ && nextToPrepare_ < recipe_.clips.size() && &recipe_.clips[nextToPrepare_] == &clip) {
    rendered = preparing_->finish();  // the voices made ahead are kept
    preparing_.reset();
  } else {
    rendered = synth::ClipRenderer(clip, recipe_.sample_rate, recipe_.seed).finish();
  }
  std::shared_ptr<const SoundClip> made;
  if (rendered.empty()) {
    diag_.warn("sound: " + recipe_.file_label + ": " + clip.path + ": the clip \"" + clip.name + "\" is silent");
  } else {
    auto c = std::make_shared<SoundClip>();
    c->samples = clipSamples(rendered, recipe_.sample_rate, rate_);
    made = std::move(c);
  }
  clips_.emplace(clip.name, made);
  return made;
}

std::shared_ptr<const SoundClip> SoundBank::get(std::string_view name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  if (const synth::Clip* clip = synth::find_clip(recipe_, std::string(name))) return finish(*clip);
  diag_.warn("sound: " + recipe_.file_label + " has no clip \"" + std::string(name) + "\"");
  clips_.emplace(std::string(name), nullptr);
  return nullptr;
}

bool SoundBank::prepare(double seconds) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  for (;;) {
    // Also steps past a clip that finish has just stored: nothing else moves the index.
    while (nextToPrepare_ < recipe_.clips.size() && clips_.count(recipe_.clips[nextToPrepare_].name) != 0) {
      ++nextToPrepare_;  // asked for (and made) before its turn
      preparing_.reset();
    }
    if (nextToPrepare_ == recipe_.clips.size()) return false;
    const synth::Clip& clip = recipe_.clips[nextToPrepare_];
    if (!preparing_) preparing_.emplace(clip, recipe_.sample_rate, recipe_.seed);
    if (preparing_->done()) {
      (void)finish(clip);
    } else {
      preparing_->step();
    }
    // The time is looked at between steps, so a call may overrun by the length of one.
    if (std::chrono::duration<double>(Clock::now() - start).count() >= seconds) return true;
  }
}

std::vector<float> clipSamples(const std::vector<float>& rendered, int recipeRate, int rate) {
  const std::vector<std::int16_t> pcm = synth::to_pcm16(rendered);
  std::vector<float> samples(pcm.size());
  // Full scale is 32768: -32768 becomes -1.0 and 16384 becomes 0.5.
  std::transform(pcm.begin(), pcm.end(), samples.begin(),
                 [](std::int16_t s) { return static_cast<float>(s) / 32768.0f; });
  return resample(samples, recipeRate, rate);
}

std::vector<float> resample(const std::vector<float>& samples, int fromRate, int toRate) {
  if (fromRate == toRate || samples.empty() || fromRate <= 0 || toRate <= 0) return samples;
  const double step = static_cast<double>(fromRate) / toRate;
  // Rounded up to keep the tail: 5 samples from 22050 to 44100 have a step of 0.5 and give 10.
  const auto n = static_cast<std::size_t>(std::ceil(static_cast<double>(samples.size()) / step));
  std::vector<float> out(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double src = static_cast<double>(i) * step;
    const auto j = static_cast<std::size_t>(src);
    const auto k = static_cast<float>(src - static_cast<double>(j));
    const float a = samples[std::min(j, samples.size() - 1)];
    // Output 9 of those 10 reads position 4.5, past the last sample, so both neighbours are sample
    // 4 and its value is held.
    const float c = samples[std::min(j + 1, samples.size() - 1)];
    out[i] = a + (c - a) * k;
  }
  return out;
}

}  // namespace desktop
