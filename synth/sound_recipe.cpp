/*
 * Turns a sound recipe's JSON into a SoundRecipe with defaults filled in. Loading reads the whole
 * file and hands its text to parse_sound_recipe, which walks the clips in order and has read_voice
 * build each voice. The first fault throws a RecipeError, so a recipe that is returned has passed
 * every check; read_sound_recipe turns that exception into a string. The numeric limits also serve
 * the renderer in synth/synth.cpp, which divides by several of these values.
 */
#include "synth/sound_recipe.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <set>
#include <string_view>

#include "synth/recipe_reader.h"

namespace synth {

namespace {

// The key must exist, because at() would otherwise throw the library's own exception, without file
// or path; callers test contains first.
double read_pitch(const RecipeReader& reader, const nlohmann::json& object, const std::string& path, const char* key) {
  const nlohmann::json& value = object.at(key);
  const std::string where = RecipeReader::member_path(path, key);
  if (value.is_number()) {
    const double hz = value.get<double>();
    // Written as a negated range so that NaN fails too. A lower bound above zero matters because
    // render_voice divides the slide's target by the starting pitch.
    if (!(hz >= 20.0 && hz <= 11000.0)) reader.fail(where, "frequency must be 20 to 11000 Hz");
    return hz;
  }
  if (value.is_string()) {
    if (auto hz = note_frequency(value.get<std::string>())) return *hz;
    reader.fail(where, "'" + value.get<std::string>() + "' is not a note name (like C5, F#4 or Bb3)");
  }
  reader.fail(where, "expected a note name or a frequency in Hz");
}

// Names match exactly, so "Sine" is rejected.
Wave read_wave(const RecipeReader& reader, const nlohmann::json& voice, const std::string& path) {
  const std::string name = reader.get_string(voice, path, "wave");
  if (name == "sine") return Wave::sine;
  if (name == "triangle") return Wave::triangle;
  if (name == "square") return Wave::square;
  if (name == "noise") return Wave::noise;
  reader.fail(RecipeReader::member_path(path, "wave"),
              "unknown waveform '" + name + "' (expected sine, triangle, square or noise)");
}

Voice read_voice(const RecipeReader& reader, const nlohmann::json& json, const std::string& path) {
  reader.expect_object(json, path,
                       {"at", "dur", "wave", "pitch", "to", "slide", "slide_shape", "vol", "env", "filter", "vibrato"});
  Voice voice;
  voice.at = reader.find_number(json, path, "at", 0.0, 30.0).value_or(0.0);
  // Must stay above zero: render_voice divides by the held time when a slide has no time of its
  // own.
  voice.dur = reader.get_number(json, path, "dur", 0.001, 30.0);
  voice.wave = read_wave(reader, json, path);
  // The wave is read before this because only noise may omit the pitch. Such a voice keeps the 440
  // Hz default, which has no effect on the noise samples.
  if (json.contains("pitch")) {
    voice.pitch_hz = read_pitch(reader, json, path, "pitch");
  } else if (voice.wave != Wave::noise) {
    reader.fail(RecipeReader::member_path(path, "pitch"),
                "missing (needed for a " + reader.get_string(json, path, "wave") + " voice)");
  }
  if (json.contains("to")) voice.to_hz = read_pitch(reader, json, path, "to");
  voice.slide = reader.find_number(json, path, "slide", 0.0, 30.0).value_or(0.0);
  const std::string shape = reader.find_string(json, path, "slide_shape").value_or("exp");
  if (shape != "exp" && shape != "linear") {
    reader.fail(RecipeReader::member_path(path, "slide_shape"), "expected exp or linear");
  }
  // Halfway from 440 to 880 Hz, a linear slide is at 660 Hz and an exp slide at about 622 Hz,
  // which is half the musical interval.
  voice.linear_slide = shape == "linear";
  voice.volume = reader.find_number(json, path, "vol", 0.0, 1.0).value_or(1.0);

  // Each stage left out keeps its Envelope default, so {"decay": 0.2} still has an attack of 0.005
  // s.
  if (auto it = json.find("env"); it != json.end()) {
    const std::string env_path = RecipeReader::member_path(path, "env");
    reader.expect_object(*it, env_path, {"attack", "decay", "sustain", "release"});
    voice.env.attack = reader.find_number(*it, env_path, "attack", 0.0, 10.0).value_or(voice.env.attack);
    voice.env.decay = reader.find_number(*it, env_path, "decay", 0.0, 10.0).value_or(voice.env.decay);
    voice.env.sustain = reader.find_number(*it, env_path, "sustain", 0.0, 1.0).value_or(voice.env.sustain);
    voice.env.release = reader.find_number(*it, env_path, "release", 0.0, 10.0).value_or(voice.env.release);
  }
  if (auto it = json.find("filter"); it != json.end()) {
    const std::string filter_path = RecipeReader::member_path(path, "filter");
    reader.expect_object(*it, filter_path, {"type", "from", "to", "q"});
    Filter filter;
    const std::string type = reader.find_string(*it, filter_path, "type").value_or("lowpass");
    if (type == "lowpass")
      filter.type = FilterType::lowpass;
    else if (type == "bandpass")
      filter.type = FilterType::bandpass;
    else if (type == "highpass")
      filter.type = FilterType::highpass;
    else
      reader.fail(RecipeReader::member_path(filter_path, "type"),
                  "unknown filter '" + type + "' (expected lowpass, bandpass or highpass)");
    filter.from_hz = reader.get_number(*it, filter_path, "from", 20.0, 10000.0);
    // Without "to" the cutoff stays at "from". Falling back on the struct's default instead would
    // make a filter from 3000 Hz sweep down to 1000 Hz.
    filter.to_hz = reader.find_number(*it, filter_path, "to", 20.0, 10000.0).value_or(filter.from_hz);
    // The filter computes 1/q, so zero must stay out of range.
    filter.q = reader.find_number(*it, filter_path, "q", 0.1, 20.0).value_or(filter.q);
    voice.filter = filter;
  }
  if (auto it = json.find("vibrato"); it != json.end()) {
    const std::string vib_path = RecipeReader::member_path(path, "vibrato");
    reader.expect_object(*it, vib_path, {"rate", "depth"});
    // Both members are required once "vibrato" is present. The depth is in semitones each way, so
    // 12 swings a full octave up and down.
    voice.vibrato = Vibrato{reader.get_number(*it, vib_path, "rate", 0.1, 50.0),
                            reader.get_number(*it, vib_path, "depth", 0.0, 12.0)};
  }
  return voice;
}

// "pop_2" passes; "2pop", "_pop" and "Pop" do not. The explicit ranges keep the result independent
// of the locale.
bool valid_clip_name(const std::string& name) {
  if (name.empty() || !(name[0] >= 'a' && name[0] <= 'z')) return false;
  for (char c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

}  // namespace

// Accepts a capital letter, an optional # or b, and a single octave digit.
std::optional<double> note_frequency(const std::string& name) {
  static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return std::nullopt;
  int semitone = kSemitone[name[0] - 'A'];
  std::size_t pos = 1;
  if (name[pos] == '#') {
    ++semitone;
    ++pos;
  } else if (name[pos] == 'b') {
    // May go to -1, and a sharp may reach 12; the sum below carries it into the next octave, so
    // Cb4 gives 59, the same as B3.
    --semitone;
    ++pos;
  }
  // Exactly one character must remain, which rejects "C#" and "C10". The length is tested first,
  // so the digit is read only when it exists.
  if (pos + 1 != name.size() || name[pos] < '0' || name[pos] > '9') return std::nullopt;
  const int octave = name[pos] - '0';
  // A4 gives 12 * 5 + 9 = 69, hence 440 Hz; C5 gives 72, three semitones higher, about 523.25 Hz.
  const int midi = 12 * (octave + 1) + semitone;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

SoundRecipe parse_sound_recipe(const std::string& json_text, const std::string& file_label) {
  const RecipeReader reader(file_label);
  const nlohmann::json root = parse_json(json_text, file_label);
  reader.expect_object(root, "", {"sample_rate", "seed", "peak_dbfs", "clips"});

  SoundRecipe recipe;
  recipe.file_label = file_label;
  recipe.sample_rate = reader.find_int(root, "", "sample_rate", 8000, 96000).value_or(recipe.sample_rate);
  recipe.seed = static_cast<std::uint32_t>(reader.find_int(root, "", "seed", 0, 2147483647).value_or(1));
  // Used by each clip without a peak of its own. The upper limit of -0.1 dB keeps the loudest
  // sample at about 0.989 of full scale.
  const double default_peak = reader.find_number(root, "", "peak_dbfs", -40.0, -0.1).value_or(-6.0);

  // Refers into root, which therefore has to live until the loop is done.
  const nlohmann::json& clips = reader.expect_array(root, "", "clips");
  std::set<std::string> seen;
  for (std::size_t i = 0; i < clips.size(); ++i) {
    const std::string path = RecipeReader::index_path("clips", i);
    const nlohmann::json& json = clips[i];
    reader.expect_object(json, path, {"name", "peak_dbfs", "fade_in", "fade_out", "tail", "voices"});
    Clip clip;
    clip.path = path;
    clip.name = reader.get_string(json, path, "name");
    if (!valid_clip_name(clip.name)) {
      reader.fail(RecipeReader::member_path(path, "name"),
                  "'" + clip.name + "' is not a valid clip name (lower case letters, digits and '_')");
    }
    // insert reports false for a name already in the set. find_clip returns the first match, so a
    // second clip of that name could not be reached.
    if (!seen.insert(clip.name).second) {
      reader.fail(RecipeReader::member_path(path, "name"), "'" + clip.name + "' is used twice");
    }
    clip.peak_dbfs = reader.find_number(json, path, "peak_dbfs", -40.0, -0.1).value_or(default_peak);
    clip.fade_in = reader.find_number(json, path, "fade_in", 0.0, 1.0).value_or(clip.fade_in);
    clip.fade_out = reader.find_number(json, path, "fade_out", 0.0, 1.0).value_or(clip.fade_out);
    clip.tail = reader.find_number(json, path, "tail", 0.0, 5.0).value_or(0.0);
    const nlohmann::json& voices = reader.expect_array(json, path, "voices");
    const std::string voices_path = RecipeReader::member_path(path, "voices");
    if (voices.empty()) reader.fail(voices_path, "is empty");
    for (std::size_t v = 0; v < voices.size(); ++v) {
      clip.voices.push_back(read_voice(reader, voices[v], RecipeReader::index_path(voices_path, v)));
    }
    recipe.clips.push_back(std::move(clip));
  }
  if (recipe.clips.empty()) reader.fail("clips", "is empty");
  return recipe;
}

SoundRecipe load_sound_recipe(const std::string& path) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) throw RecipeError(path + ": cannot be read");
  std::string text;
  char chunk[16384];
  // fread returns 0 both at the end and on an error, so the loop cannot tell them apart and ferror
  // decides afterwards.
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, in)) > 0;) text.append(chunk, got);
  // Has to be asked before fclose, after which the stream may not be used. On Linux a directory
  // opens successfully and fails only here.
  const bool failed = std::ferror(in) != 0;
  std::fclose(in);
  if (failed) throw RecipeError(path + ": cannot be read");
  return parse_sound_recipe(text, path);
}

// Only RecipeError becomes a message; other exceptions, such as running out of memory, pass
// through.
std::variant<SoundRecipe, std::string> read_sound_recipe(const std::string& path) {
  try {
    return load_sound_recipe(path);
  } catch (const RecipeError& e) {
    return std::string(e.what());
  }
}

// Compares names exactly, in recipe order. The pointer leads into recipe.clips and is valid only
// while the recipe lives and that vector is unchanged.
const Clip* find_clip(const SoundRecipe& recipe, const std::string& name) {
  for (const Clip& clip : recipe.clips) {
    if (clip.name == name) return &clip;
  }
  return nullptr;
}

}  // namespace synth
