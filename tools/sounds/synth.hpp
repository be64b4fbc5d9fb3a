// Turns clip recipes into samples.
#pragma once

#include "sound_recipe.hpp"

#include <cstdint>
#include <vector>

namespace sound {

// One voice at full volume, before the clip is scaled, in -1..1 (roughly).
// `seed` drives the noise generator, so the same seed gives the same noise.
std::vector<float> render_voice(const Voice& voice, int sample_rate, std::uint32_t seed);

// The whole clip: voices mixed, faded at both ends and scaled so the loudest
// sample is at the clip's peak level. Throws std::runtime_error if the clip
// comes out silent.
std::vector<float> render_clip(const Clip& clip, int sample_rate, std::uint32_t recipe_seed);

// Rounds to 16-bit samples.
std::vector<std::int16_t> to_pcm16(const std::vector<float>& samples);

}  // namespace sound
