// Runs sound-tool the way the build does, on the game's real sound recipe.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "synth/sound_recipe.h"
#include "tool_test_support.hpp"
#include "wav.hpp"

namespace {

using namespace tool_tests;

const std::string kRecipe = source_path("content/sounds/sounds.json");

// The tool runs once for the whole suite and the tests share its output folder, so a test must
// only read from it.
class GameSounds : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    out_ = new TempDir;
    const RunResult run = run_program(SOUND_TOOL_PATH, {"--recipe", kRecipe, "--out-dir", out_->path().string()});
    ASSERT_EQ(run.exit_code, 0) << run.err;
  }
  // Deleting the TempDir removes the folder with the clips as soon as the suite is done.
  static void TearDownTestSuite() { delete out_; }

  // Returns a value, so it cannot use the ASSERT macros; it records a failure and hands back an
  // empty WavInfo. Callers must therefore cope with a clip that has no samples.
  static sound::WavInfo load(const std::string& name) {
    std::string why;
    auto wav = sound::decode_wav(read_bytes(*out_ / (name + ".wav")), &why);
    if (!wav) ADD_FAILURE() << name << ": " << why;
    return wav.value_or(sound::WavInfo{});
  }

  static inline TempDir* out_ = nullptr;
};

TEST_F(GameSounds, SameRecipeGivesTheSameBytes) {
  const TempDir again;
  const RunResult run = run_program(SOUND_TOOL_PATH, {"--recipe", kRecipe, "--out-dir", again.path().string()});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(out_->path())) {
    ++files;
    const auto name = entry.path().filename();
    // Compared inside EXPECT_TRUE so that a mismatch prints the clip's name and not two long dumps
    // of bytes.
    EXPECT_TRUE(read_bytes(entry.path()) == read_bytes(again / name.string())) << name;
  }
  // With an empty folder the loop above would compare nothing and pass.
  EXPECT_GT(files, 0u);
}

TEST_F(GameSounds, EveryClipIsAValidGentleWav) {
  const synth::SoundRecipe recipe = synth::load_sound_recipe(kRecipe);
  std::set<std::string> names;
  for (const synth::Clip& clip : recipe.clips) {
    names.insert(clip.name);
    const sound::WavInfo wav = load(clip.name);
    EXPECT_EQ(wav.channels, 1) << clip.name;
    EXPECT_EQ(wav.sample_rate, 22050) << clip.name;
    EXPECT_EQ(wav.bits_per_sample, 16) << clip.name;
    // Must be fatal: front() and back() below are undefined for an empty vector, which is what
    // load returns for a broken file.
    ASSERT_FALSE(wav.samples.empty()) << clip.name;

    int peak = 0;
    // Widened to int before abs, because -32768 has no positive counterpart in 16 bits.
    for (std::int16_t s : wav.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    // Decibels below full scale: a peak of 16384 gives about -6.0 and passes. The two limits let
    // through peaks from about 4126 to 17396. A clip of zeros gives minus infinity and fails as
    // too quiet.
    const double peak_dbfs = 20.0 * std::log10(peak / 32768.0);
    EXPECT_LE(peak_dbfs, -5.5) << clip.name << " is too loud";
    EXPECT_GE(peak_dbfs, -18.0) << clip.name << " is too quiet";

    // No click at either end.
    EXPECT_LE(std::abs(wav.samples.front()), 100) << clip.name;
    // 100 is about 0.3 % of full scale, so the clip has to end almost at rest.
    EXPECT_LE(std::abs(wav.samples.back()), 100) << clip.name;
    const double seconds = static_cast<double>(wav.samples.size()) / wav.sample_rate;
    EXPECT_GT(seconds, 0.01) << clip.name;
    EXPECT_LT(seconds, 3.0) << clip.name;
  }
  // These names must be in the recipe; further clips are allowed.
  for (const char* needed :
       {"click", "pop", "chime", "victory", "try_again", "whoosh", "boing", "munch", "bell_ring", "sparkle"}) {
    EXPECT_TRUE(names.count(needed)) << needed;
  }
}

TEST_F(GameSounds, ClipLengthsSuitTheirUse) {
  struct Case {
    const char* name;
    double min_s, max_s;
  };
  const Case cases[] = {{"click", 0.01, 0.08}, {"pop", 0.03, 0.25},     {"chime", 0.3, 1.2},
                        {"victory", 1.5, 2.5}, {"try_again", 0.3, 1.0}, {"whoosh", 0.2, 0.8}};
  for (const Case& c : cases) {
    const sound::WavInfo wav = load(c.name);
    // Divides by the fixed rate that EveryClipIsAValidGentleWav checks. A click of 0.01 to 0.08
    // seconds is 221 to 1764 samples. A clip that failed to load counts as 0 seconds and misses
    // its minimum.
    const double seconds = static_cast<double>(wav.samples.size()) / 22050.0;
    EXPECT_GE(seconds, c.min_s) << c.name;
    EXPECT_LE(seconds, c.max_s) << c.name;
  }
}

TEST(SoundTool, RecipeErrorsExitWithAMessageNamingFileAndPlace) {
  struct Case {
    const char* recipe;
    const char* message;
  };
  // The messages are beginnings, to be put after the recipe's path. The last one stops before the
  // column number, so the rest of the JSON parser's wording is left open.
  const Case cases[] = {
      {R"({"clips": [ {"name": "a", "voices": [ {"dur": 0.1, "wave": "saw", "pitch": "A4"} ] } ]})",
       ": clips[0].voices[0].wave: unknown waveform 'saw' (expected sine, triangle, square or noise)\n"},
      {R"({"clips": [ {"name": "a", "voices": [ {"dur": 0.1, "wave": "sine", "pitch": "A4", "vol": 0} ] } ]})",
       ": clips[0]: the clip is silent\n"},
      {"{\"clips\": [\n  {\"name\": \"a\",, \"voices\": []}\n]}", ": malformed JSON: parse error at line 2, column"},
  };
  for (const Case& c : cases) {
    const TempDir dir;
    const std::string recipe = (dir / "sounds.json").string();
    write_text(recipe, c.recipe);
    const RunResult run = run_program(SOUND_TOOL_PATH, {"--recipe", recipe, "--out-dir", (dir / "out").string()});
    EXPECT_EQ(run.exit_code, 1) << c.recipe;
    // rfind with position 0 can match only at the very start, so nothing may be printed before the
    // path.
    EXPECT_EQ(run.err.rfind(recipe + c.message, 0), 0u) << run.err;
  }
}

TEST(SoundTool, ListsClipNamesInRecipeOrder) {
  const RunResult run = run_program(SOUND_TOOL_PATH, {"--recipe", kRecipe, "--list"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::string expected;
  // The expected list comes from the same loader the other tests use, with a newline after each
  // name, the last one included.
  for (const synth::Clip& clip : synth::load_sound_recipe(kRecipe).clips) expected += clip.name + "\n";
  EXPECT_EQ(run.out, expected);
}

TEST(SoundTool, BadCommandLinesAreRefused) {
  EXPECT_EQ(run_program(SOUND_TOOL_PATH, {}).exit_code, 2);
  // A recipe alone is not enough: neither --out-dir nor --list says what to do with it. Wrong
  // usage exits with 2, a faulty recipe with 1.
  EXPECT_EQ(run_program(SOUND_TOOL_PATH, {"--recipe", kRecipe}).exit_code, 2);
  const RunResult run = run_program(SOUND_TOOL_PATH, {"--loud"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.err.find("unknown option --loud"), std::string::npos);
}

}  // namespace
