// Reading the sound recipe: note names, defaults, and faults named by file and place.
#include "synth/sound_recipe.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace synth {
namespace {

// Parses under a fixed file name, which the expected messages begin with. Only RecipeError is
// caught, so an exception of another type fails the calling test instead of passing for a message.
std::string error_for(const std::string& json) {
  try {
    parse_sound_recipe(json, "snd/sounds.json");
  } catch (const RecipeError& e) {
    return e.what();
  }
  // Matches none of the expected messages, so a recipe accepted by mistake shows up as a failed
  // comparison.
  return "(no error)";
}

TEST(SoundRecipe, NoteNamesGiveEqualTemperedFrequencies) {
  struct Case {
    const char* name;
    double hz;
  };
  // Each semitone is a factor of 2^(1/12) from A4 at 440 Hz: C4 lies nine below, 440 * 2^(-9/12) =
  // 261.6256. The octave number goes with the letter, so Cb4 is one semitone under C4 and equals
  // B3. A0 is four octaves down, 440 / 16 = 27.5.
  const Case cases[] = {{"A4", 440.0},    {"A5", 880.0},     {"C4", 261.6256}, {"C#4", 277.1826}, {"Db4", 277.1826},
                        {"B3", 246.9417}, {"Cb4", 246.9417}, {"G6", 1567.982}, {"A0", 27.5}};
  for (const Case& c : cases) {
    const auto hz = note_frequency(c.name);
    ASSERT_TRUE(hz) << c.name;
    EXPECT_NEAR(*hz, c.hz, 0.001) << c.name;
  }
  // The refused forms are empty text, a missing octave or letter, a letter past G, lower case, a
  // double sharp, octaves 10 and -1, and a space inside the name.
  for (const char* bad : {"", "A", "H4", "a4", "C##4", "C10", "C-1", "E 4", "4"}) {
    EXPECT_FALSE(note_frequency(bad)) << bad;
  }
}

// The first clip gives little more than it must, to show the defaults; the second sets the
// optional keys, mixing note names with plain frequencies.
TEST(SoundRecipe, ReadsClipsWithDefaults) {
  const SoundRecipe recipe = parse_sound_recipe(R"({
      "sample_rate": 16000, "seed": 5, "peak_dbfs": -8,
      "clips": [
        { "name": "ding", "voices": [ { "dur": 0.2, "wave": "sine", "pitch": "A4" } ] },
        { "name": "swish", "peak_dbfs": -12, "tail": 0.1, "voices": [
          { "at": 0.05, "dur": 0.3, "wave": "noise", "vol": 0.5,
            "filter": { "type": "bandpass", "from": 300, "to": 3000, "q": 2 },
            "env": { "attack": 0.1, "release": 0.2 } },
          { "dur": 0.1, "wave": "square", "pitch": 220, "to": "A4", "slide": 0.05, "slide_shape": "linear",
            "vibrato": { "rate": 5, "depth": 0.5 } } ] }
      ]})",
                                                "sounds.json");
  EXPECT_EQ(recipe.sample_rate, 16000);
  EXPECT_EQ(recipe.seed, 5u);
  ASSERT_EQ(recipe.clips.size(), 2u);
  // "ding" has no peak of its own and takes the recipe's -8, while "swish" below overrides it with
  // -12.
  EXPECT_EQ(recipe.clips[0].peak_dbfs, -8.0);
  EXPECT_EQ(recipe.clips[0].voices[0].pitch_hz, 440.0);

  const Clip& swish = recipe.clips[1];
  EXPECT_EQ(swish.peak_dbfs, -12.0);
  EXPECT_EQ(swish.tail, 0.1);
  ASSERT_EQ(swish.voices.size(), 2u);
  const Voice& noise = swish.voices[0];
  EXPECT_EQ(noise.wave, Wave::noise);
  EXPECT_EQ(noise.at, 0.05);
  // The key in the recipe is "vol"; the longer "volume" is refused as unknown in the error cases
  // below.
  EXPECT_EQ(noise.volume, 0.5);
  // An optional part must be asserted before it is dereferenced, or a failure here would be
  // undefined behaviour rather than a test report.
  ASSERT_TRUE(noise.filter);
  EXPECT_EQ(noise.filter->type, FilterType::bandpass);
  EXPECT_EQ(noise.filter->to_hz, 3000.0);
  EXPECT_EQ(noise.env.attack, 0.1);
  EXPECT_EQ(noise.env.release, 0.2);
  // Giving some envelope keys leaves the others at their defaults. Comparing with Envelope{} keeps
  // the test valid if the default changes.
  EXPECT_EQ(noise.env.sustain, Envelope{}.sustain);
  const Voice& square = swish.voices[1];
  EXPECT_EQ(square.pitch_hz, 220.0);
  ASSERT_TRUE(square.to_hz);
  // The slide's target takes a note name although its start was a number, so the two forms can be
  // mixed within one voice.
  EXPECT_EQ(*square.to_hz, 440.0);
  EXPECT_TRUE(square.linear_slide);
  ASSERT_TRUE(square.vibrato);
  EXPECT_EQ(square.vibrato->depth_semitones, 0.5);
}

TEST(SoundRecipe, ErrorsNameTheFileAndThePlace) {
  struct Case {
    const char* json;
    const char* message;
  };
  // Places count from zero, so the second clip is clips[1], and a repeated name is blamed on the
  // later clip. The noise voices have no pitch and still get as far as their own fault, because
  // only tones need one.
  const Case cases[] = {
      {R"({"clips": [ {"name": "a", "voices": [ {"dur": 0.1, "wave": "sine", "pitch": "A4"} ] } )",
       "snd/sounds.json: malformed JSON: parse error at line 1"},
      {R"({"clips": [ {"name": "a", "voices": [ {"dur": 0.1, "wave": "saw", "pitch": "A4"} ] } ]})",
       "snd/sounds.json: clips[0].voices[0].wave: unknown waveform 'saw' (expected sine, triangle, square or noise)"},
      {R"({"clips": [ {"name": "a", "voices": [ {"dur": 0.1, "wave": "sine", "pitch": "H4"} ] } ]})",
       "snd/sounds.json: clips[0].voices[0].pitch: 'H4' is not a note name"},
      {R"({"clips": [ {"name": "a", "voices": [ {"dur": 0.1, "wave": "sine"} ] } ]})",
       "snd/sounds.json: clips[0].voices[0].pitch: missing (needed for a sine voice)"},
      {R"({"clips": [ {"name": "a", "voices": [ {"wave": "noise"} ] } ]})",
       "snd/sounds.json: clips[0].voices[0].dur: missing"},
      {R"({"clips": [ {"name": "a", "voices": [ {"dur": 0.1, "wave": "sine", "pitch": 5} ] } ]})",
       "snd/sounds.json: clips[0].voices[0].pitch: frequency must be 20 to 11000 Hz"},
      {R"({"clips": [ {"name": "a", "voices": [ {"dur": 0.1, "wave": "noise", "env": {"sustain": 2}} ] } ]})",
       "snd/sounds.json: clips[0].voices[0].env.sustain: 2 is out of range"},
      {R"({"clips": [ {"name": "a", "voices": [ {"dur": 0.1, "wave": "noise", "filter": {"type": "notch", "from": 100}} ] } ]})",
       "snd/sounds.json: clips[0].voices[0].filter.type: unknown filter 'notch'"},
      {R"({"clips": [ {"name": "a", "voices": [ {"dur": 0.1, "wave": "noise", "volume": 1} ] } ]})",
       "snd/sounds.json: clips[0].voices[0].volume: unknown key"},
      {R"({"clips": [ {"name": "a", "voices": [ {"dur": 0.1, "wave": "noise"} ] },
                        {"name": "a", "voices": [ {"dur": 0.1, "wave": "noise"} ] } ]})",
       "snd/sounds.json: clips[1].name: 'a' is used twice"},
      {R"({"clips": [ {"name": "Big Bang", "voices": [ {"dur": 0.1, "wave": "noise"} ] } ]})",
       "snd/sounds.json: clips[0].name: 'Big Bang' is not a valid clip name"},
      {R"({"clips": [ {"name": "a", "voices": [] } ]})", "snd/sounds.json: clips[0].voices: is empty"},
      {R"({"clips": [ {"name": "a", "peak_dbfs": 3, "voices": [ {"dur": 0.1, "wave": "noise"} ] } ]})",
       "snd/sounds.json: clips[0].peak_dbfs: 3 is out of range"},
      {R"({"sample_rate": 44100.5, "clips": []})", "snd/sounds.json: sample_rate: 44100.5 is not a whole number"},
  };
  for (const Case& c : cases) {
    const std::string message = error_for(c.json);
    // rfind with position 0 tests for a prefix. The expected text may stop early, as in the
    // malformed case, where the parser's own wording follows the line number.
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << "recipe: " << c.json << "\n message: " << message;
  }
}

// The game reads the recipe without exceptions reaching it: the fault comes back as
// the message, naming the file.
TEST(SoundRecipe, ReadingAFileGivesTheRecipeOrTheFault) {
  // Reads the game's real recipe, so a fault in that file fails this test too.
  const auto game = read_sound_recipe(std::string(GAME_CONTENT_DIR) + "/sounds/sounds.json");
  // The streamed std::get runs only when the assertion fails. With a recipe in the variant it
  // would throw.
  ASSERT_TRUE(std::holds_alternative<SoundRecipe>(game)) << std::get<std::string>(game);
  const SoundRecipe& recipe = std::get<SoundRecipe>(game);
  ASSERT_TRUE(find_clip(recipe, "click"));
  // A clip remembers its place in the recipe, so path shows its position in the list as well as
  // where to look for a fault.
  EXPECT_EQ(find_clip(recipe, "click")->path, "clips[0]") << "the start button's click comes first";
  EXPECT_FALSE(find_clip(recipe, "nothing"));

  // The process id keeps test processes that run at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("synth_recipe_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string bad = (dir / "sounds.json").string();
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is read below.
  std::ofstream(bad) << R"({"clips": [ {"name": "a", "voices": [ {"dur": 0.1, "wave": "sine", "pitch": "H4"} ] } ]})";
  struct Case {
    std::string path, message;
  };
  // The first file exists but breaks a rule; the second was never written. Both faults come back
  // as a string that starts with the full path passed in.
  const Case cases[] = {{bad, bad + ": clips[0].voices[0].pitch: 'H4' is not a note name"},
                        {(dir / "missing.json").string(), (dir / "missing.json").string() + ": cannot be read"}};
  for (const Case& c : cases) {
    const auto read = read_sound_recipe(c.path);
    ASSERT_TRUE(std::holds_alternative<std::string>(read)) << c.path;
    EXPECT_EQ(std::get<std::string>(read).rfind(c.message, 0), 0u) << std::get<std::string>(read);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace synth
