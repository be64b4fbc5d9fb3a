// The sound recipe: named clips, each a few synthesised voices.
//
// {
//   "sample_rate": 22050, "seed": 7, "peak_dbfs": -6,
//   "clips": [
//     { "name": "chime", "voices": [
//         { "at": 0.00, "dur": 0.12, "wave": "sine", "pitch": "E6",
//           "env": { "attack": 0.004, "decay": 0.1, "sustain": 0.3, "release": 0.3 } },
//         { "at": 0.10, "dur": 0.20, "wave": "triangle", "pitch": "B6", "vol": 0.8 } ] }
//   ]
// }
//
// A voice starts `at` seconds into the clip, is held for `dur` seconds and then
// fades over the envelope's release. `pitch` is a note name ("C5", "F#4",
// "Bb3") or a frequency in Hz; `to` slides the pitch there over `slide`
// seconds (the held time by default). Noise voices can be shaped by a swept
// filter. Each finished clip is scaled so its loudest sample sits at
// `peak_dbfs` and gets short fades at both ends.
//
// The game reads this file at start and synthesises its clips itself
// (platform/sdl/sound_bank); sound-tool writes the same clips as WAV files for
// people who want to listen to them.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "synth/recipe_reader.h"

namespace synth {

enum class Wave { sine, triangle, square, noise };
enum class FilterType { lowpass, bandpass, highpass };

struct Envelope {
  double attack = 0.005;
  double decay = 0.08;
  double sustain = 0.7;  // level held after the decay, 0..1
  double release = 0.08;
};

struct Filter {
  FilterType type = FilterType::lowpass;
  double from_hz = 1000.0;
  double to_hz = 1000.0;  // the cutoff sweeps from..to over the voice's length
  double q = 0.707;
};

struct Vibrato {
  double rate_hz = 6.0;
  double depth_semitones = 0.3;
};

struct Voice {
  double at = 0.0;
  double dur = 0.1;
  Wave wave = Wave::sine;
  double pitch_hz = 440.0;
  std::optional<double> to_hz;
  double slide = 0.0;  // seconds; 0 means "over the held time"
  bool linear_slide = false;
  double volume = 1.0;
  Envelope env;
  std::optional<Filter> filter;
  std::optional<Vibrato> vibrato;
};

struct Clip {
  std::string name;
  double peak_dbfs = -6.0;
  double fade_in = 0.003;   // seconds
  double fade_out = 0.010;  // seconds
  double tail = 0.0;        // extra silence after the last voice, seconds
  std::vector<Voice> voices;
  std::string path;  // place in the recipe, e.g. "clips[2]"
};

struct SoundRecipe {
  std::string file_label;
  int sample_rate = 22050;
  std::uint32_t seed = 1;
  std::vector<Clip> clips;
};

// A fault in a recipe is a RecipeError (synth/recipe_reader.h); what() is the whole
// message for the person editing it:
// "content/sounds/sounds.json: clips[2].voices[0].wave: unknown waveform 'saw' ...".
// Throws RecipeError naming `file_label` and the place at fault.
SoundRecipe parse_sound_recipe(const std::string& json_text, const std::string& file_label);
// Reads the file first; a file that cannot be read is a RecipeError too.
SoundRecipe load_sound_recipe(const std::string& path);
// The same, with the fault as a message instead of an exception.
std::variant<SoundRecipe, std::string> read_sound_recipe(const std::string& path);

// The clip of that name, or null.
const Clip* find_clip(const SoundRecipe& recipe, const std::string& name);

// "A4" -> 440. Returns nothing if the text isn't a note name.
std::optional<double> note_frequency(const std::string& name);

}  // namespace synth
