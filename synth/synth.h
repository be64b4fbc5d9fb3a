// Turns clip recipes into samples.
#pragma once

#include <cstdint>
#include <vector>

#include "synth/sound_recipe.h"

namespace synth {

// One voice at full volume, before the clip is scaled, in -1..1 (roughly).
// `seed` drives the noise generator, so the same seed gives the same noise.
std::vector<float> render_voice(const Voice& voice, int sample_rate, std::uint32_t seed);

// The whole clip: voices mixed, faded at both ends and scaled so the loudest
// sample is at the clip's peak level. Throws std::runtime_error if the clip
// comes out silent.
std::vector<float> render_clip(const Clip& clip, int sample_rate, std::uint32_t recipe_seed);

// render_clip a voice at a time, so that the work can be spread over several
// frames; the result is the same. The clip must outlive the renderer.
class ClipRenderer {
 public:
  ClipRenderer(const Clip& clip, int sample_rate, std::uint32_t recipe_seed);
  // Mixes in the next voice; false when there was none left.
  bool step();
  [[nodiscard]] bool done() const noexcept { return next_ == clip_->voices.size(); }
  // Mixes in what is left, fades and scales: render_clip's result, or no
  // samples at all for a silent clip (nothing is thrown here: the web build of
  // the game has no exceptions).
  [[nodiscard]] std::vector<float> finish();

 private:
  const Clip* clip_;
  int sample_rate_;
  std::uint32_t seed_;
  std::size_t next_ = 0;
  std::vector<double> mix_;
};

// Rounds to 16-bit samples.
std::vector<std::int16_t> to_pcm16(const std::vector<float>& samples);

}  // namespace synth
