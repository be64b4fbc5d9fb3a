// The game's sound clips by name, synthesised from the sound recipe
// (content/sounds/sounds.json) and converted to the mixer's rate. A clip is made the
// first time it is asked for, or before that in the spare time of a frame
// (prepare): the first play of a sound never waits long, and the start does not wait
// for sounds it does not play. A name the recipe does not have is reported once and
// stays silent.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services.h"
#include "platform/sdl/mixer.h"
#include "synth/sound_recipe.h"
#include "synth/synth.h"

namespace desktop {

class SoundBank {
 public:
  SoundBank(synth::SoundRecipe recipe, int rate, engine::Diagnostics& diag);
  // The clip of that name, made now if it is not yet; null (after one warning) when
  // the recipe has no such clip or it comes out silent.
  [[nodiscard]] std::shared_ptr<const SoundClip> get(std::string_view name);
  // Makes clips nobody has asked for yet, in the recipe's order, a voice at a time,
  // until about `seconds` have been spent (at least one voice). False once every clip
  // is made.
  bool prepare(double seconds);
  [[nodiscard]] int rate() const noexcept { return rate_; }

 private:
  [[nodiscard]] std::shared_ptr<const SoundClip> finish(const synth::Clip& clip);

  synth::SoundRecipe recipe_;
  int rate_;
  engine::Diagnostics& diag_;
  std::map<std::string, std::shared_ptr<const SoundClip>, std::less<>> clips_;  // made (or failed)
  std::size_t nextToPrepare_ = 0;                                                // into recipe_.clips
  std::optional<synth::ClipRenderer> preparing_;                                 // that clip, part made
};

// The clip's samples as the game plays them: the synthesiser's output rounded to 16
// bits (exactly what sound-tool writes into the clip's WAV file), as floats at `rate`.
[[nodiscard]] std::vector<float> clipSamples(const std::vector<float>& rendered, int recipeRate, int rate);
// The samples at another rate, by linear interpolation (the clips are short and soft).
[[nodiscard]] std::vector<float> resample(const std::vector<float>& samples, int fromRate, int toRate);

}  // namespace desktop
