// The game's sound bank: clips synthesised from the sound recipe, sample for sample
// what sound-tool writes into the WAV files, made ahead a voice at a time or when first
// played; unknown and silent clips reported once; a damaged recipe stops the start; the
// audio device takes its recipe only when it opens.
#include "platform/common/stderr_diagnostics.h"
#include "platform/sdl/sound_bank.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "apps/game/run_game.h"
#include "platform/headless/headless_services.h"
#include "platform/sdl/audio_device.h"
#include "platform/sdl/launch_options.h"

namespace {

namespace fs = std::filesystem;

const std::string kRecipe = std::string(GAME_CONTENT_DIR) + "/sounds/sounds.json";

synth::SoundRecipe gameRecipe() {
  auto read = synth::read_sound_recipe(kRecipe);
  if (auto* e = std::get_if<std::string>(&read)) ADD_FAILURE() << *e;
  return std::get<synth::SoundRecipe>(std::move(read));
}

synth::SoundRecipe recipeOf(const std::string& json) { return synth::parse_sound_recipe(json, "test/sounds.json"); }

// The samples of a WAV file sound-tool wrote, as the old WAV-reading game turned them
// into floats (mono 16-bit PCM, divided by 32768).
std::vector<float> toolSamples(const std::string& clip, int* rate) {
  std::ifstream in(std::string(GAME_ASSETS_DIR) + "/sounds/" + clip + ".wav", std::ios::binary);
  const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto u32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
  };
  if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(36, 4, "data") != 0) {
    ADD_FAILURE() << clip << ".wav: not the WAV file sound-tool writes";
    return {};
  }
  *rate = static_cast<int>(u32(24));
  std::vector<float> out(u32(40) / 2);
  for (std::size_t i = 0; i < out.size(); ++i) {
    std::int16_t s = 0;
    std::memcpy(&s, b.data() + 44 + 2 * i, 2);  // little-endian, as is this machine
    out[i] = static_cast<float>(s) / 32768.0f;
  }
  return out;
}

TEST(SoundBank, MakesTheSamplesSoundToolWrites) {
  const synth::SoundRecipe recipe = gameRecipe();
  ASSERT_FALSE(recipe.clips.empty());
  platform::StderrDiagnostics diag(false);
  desktop::SoundBank atRecipeRate(recipe, recipe.sample_rate, diag);
  desktop::SoundBank atDeviceRate(recipe, 44100, diag);
  for (const synth::Clip& clip : recipe.clips) {
    int rate = 0;
    const std::vector<float> wav = toolSamples(clip.name, &rate);
    EXPECT_EQ(rate, recipe.sample_rate) << clip.name;
    auto same = atRecipeRate.get(clip.name);
    ASSERT_TRUE(same) << clip.name;
    EXPECT_TRUE(same->samples == wav) << clip.name << ": the game's clip differs from " << clip.name << ".wav";
    auto converted = atDeviceRate.get(clip.name);
    ASSERT_TRUE(converted) << clip.name;
    EXPECT_TRUE(converted->samples == desktop::resample(wav, rate, 44100)) << clip.name;
  }
  EXPECT_TRUE(diag.warnings.empty());
}

TEST(SoundBank, PreparesAheadAVoiceAtATimeAndGivesTheSameClips) {
  const synth::SoundRecipe recipe = gameRecipe();
  platform::StderrDiagnostics diag(false);
  desktop::SoundBank fresh(recipe, 44100, diag);
  desktop::SoundBank ahead(recipe, 44100, diag);

  // With no time to spend, each call makes one voice of a clip, or finishes it: the
  // clips before "victory" take their voices and one more call each. The last clip is
  // asked for early (made at once, out of its turn); "victory" half way through.
  std::size_t victoryStarts = 0;
  for (const synth::Clip& clip : recipe.clips) {
    if (clip.name == "victory") break;
    victoryStarts += clip.voices.size() + 1;
  }
  ASSERT_LT(victoryStarts, recipe.clips.size() * 12) << "the game's recipe has a clip named victory";
  ASSERT_GT(synth::find_clip(recipe, "victory")->voices.size(), 3u);
  ASSERT_NE(recipe.clips.back().name, "victory");
  std::size_t calls = 0;
  while (ahead.prepare(0.0)) {
    ++calls;
    if (calls == 1) (void)ahead.get(recipe.clips.back().name);
    if (calls == victoryStarts + 2) (void)ahead.get("victory");
    ASSERT_LT(calls, 1000u) << "prepare never ends";
  }
  EXPECT_FALSE(ahead.prepare(0.0));
  for (const synth::Clip& clip : recipe.clips) {
    auto a = ahead.get(clip.name);
    auto b = fresh.get(clip.name);
    ASSERT_TRUE(a && b) << clip.name;
    EXPECT_TRUE(a->samples == b->samples) << clip.name;
    EXPECT_EQ(ahead.get(clip.name), a) << clip.name << " is made once";
  }
  EXPECT_TRUE(diag.warnings.empty());
}

TEST(SoundBank, ReportsAnUnknownOrSilentClipOnceAndStaysSilent) {
  const synth::SoundRecipe recipe = recipeOf(R"({"sample_rate": 11025, "clips": [
      {"name": "pop", "voices": [ {"dur": 0.01, "wave": "sine", "pitch": "A4", "env": {"release": 0}} ]},
      {"name": "hush", "voices": [ {"dur": 0.01, "wave": "sine", "pitch": "A4", "vol": 0} ]} ]})");
  platform::StderrDiagnostics diag(false);
  desktop::SoundBank bank(recipe, 22050, diag);
  auto pop = bank.get("pop");
  ASSERT_TRUE(pop);
  EXPECT_EQ(pop->samples.size(), 2u * 111u);  // 0.01 s at 11025, converted to the mixer's rate
  EXPECT_EQ(bank.get("pop"), pop);            // made once
  EXPECT_FALSE(bank.get("nothing"));
  EXPECT_FALSE(bank.get("nothing"));
  EXPECT_FALSE(bank.get("hush"));
  EXPECT_FALSE(bank.get("hush"));
  EXPECT_FALSE(bank.prepare(0.0)) << "every clip has been asked for";
  ASSERT_EQ(diag.warnings.size(), 2u);
  EXPECT_NE(diag.warnings[0].find("test/sounds.json has no clip \"nothing\""), std::string::npos) << diag.warnings[0];
  EXPECT_NE(diag.warnings[1].find("test/sounds.json: clips[1]: the clip \"hush\" is silent"), std::string::npos)
      << diag.warnings[1];
}

TEST(SoundBank, ResamplingKeepsTheDurationAndTheShape) {
  std::vector<float> in(2205);
  for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<float>(i) / static_cast<float>(in.size());
  const auto out = desktop::resample(in, 22050, 44100);
  EXPECT_EQ(out.size(), 4410u);  // 0.1 s either way
  EXPECT_FLOAT_EQ(out[0], in[0]);
  EXPECT_NEAR(out[2000], in[1000], 1e-6f);
  EXPECT_NEAR(out[2001], (in[1000] + in[1001]) / 2, 1e-6f);
  EXPECT_EQ(desktop::resample(in, 22050, 22050), in);
}

// The game reads the recipe with the rest of the content and refuses to start
// on a damaged one, naming the file, the place and the reason (before any window opens).
TEST(SoundBank, TheGameRefusesToStartOnADamagedRecipe) {
  const fs::path dir = fs::temp_directory_path() / ("little_sorters_bad_sounds_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::copy(GAME_CONTENT_DIR, dir, fs::copy_options::recursive);
  std::ofstream(dir / "sounds" / "sounds.json", std::ios::trunc)
      << R"({"clips": [ {"name": "click", "voices": [ {"dur": 0.1, "wave": "saw", "pitch": "A4"} ] } ]})";
  desktop::LaunchOptions options;
  options.contentDir = dir.string();
  // The game writes its errors with C stdio: caught where they reach the stderr file.
  testing::internal::CaptureStderr();
  const int status = game::runGame(options);
  const std::string err = testing::internal::GetCapturedStderr();
  fs::remove_all(dir);
  EXPECT_EQ(status, 1);
  EXPECT_NE(err.find((dir / "sounds" / "sounds.json").string() + ": clips[0].voices[0].wave: unknown waveform 'saw'"),
            std::string::npos)
      << err;
}

// The device asks its recipe's source only when it opens, and once (the browser reads the
// recipe after its first frame that way). A recipe that cannot be had keeps the sound
// closed, and its reason is what open() gives back; sounds played then are dropped.
TEST(AudioDevice, TakesItsRecipeWhenItOpensAndGivesBackWhyItCannot) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  platform::StderrDiagnostics diag{false};
  const std::string damaged = "content/sounds/sounds.json: clips[0].voices[0].wave: unknown waveform 'saw'";
  const struct {
    bool readable;
    const char* why;
  } cases[] = {{true, ""}, {false, damaged.c_str()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.readable ? "a recipe" : "no recipe");
    int asked = 0;
    desktop::AudioDevice device(
        [&]() -> std::variant<synth::SoundRecipe, std::string> {
          ++asked;
          if (c.readable) return gameRecipe();
          return damaged;
        },
        diag);
    device.play("click", 1.0f);  // before it opens: dropped
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(device.open(), c.why);
    EXPECT_EQ(device.isOpen(), c.readable);
    EXPECT_EQ(device.open(), "");  // opens once: the source is not asked again
    EXPECT_EQ(asked, 1);
    device.play("click", 1.0f);
    if (!c.readable) {
      EXPECT_FALSE(device.audible());
    }
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
