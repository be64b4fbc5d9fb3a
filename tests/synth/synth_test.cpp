// Rendering clips: pitch, slides, envelopes, noise, filters, levels and the fades at
// both ends.
#include "synth/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "synth/sound_recipe.h"

namespace synth {
namespace {

// Samples per second for the voices built by hand here; the test of the game's clips uses the
// recipe's own rate.
constexpr int kRate = 22050;

Voice tone(Wave wave, double hz, double dur) {
  Voice v;
  v.wave = wave;
  v.pitch_hz = hz;
  v.dur = dur;
  // A 2 ms attack, no decay, full sustain and a 10 ms release leave the tone almost flat, so
  // measurements see the wave and not its envelope.
  v.env = {0.002, 0.0, 1.0, 0.01};
  return v;
}

// The default of -6 dBFS is a peak of 10^(-6/20), about 0.5.
Clip clip_of(std::vector<Voice> voices, double peak_dbfs = -6.0) {
  Clip c;
  c.name = "test";
  c.peak_dbfs = peak_dbfs;
  c.voices = std::move(voices);
  return c;
}

// Upward zero crossings per second over [from, to) seconds: the pitch of a
// plain tone.
double crossing_rate(const std::vector<float>& s, double from, double to) {
  const auto a = static_cast<std::size_t>(from * kRate);
  const auto b = std::min(s.size(), static_cast<std::size_t>(to * kRate));
  int crossings = 0;
  // Counting only upward crossings gives one per cycle. The strict test on one side and >= on the
  // other count a sample of exactly zero once.
  for (std::size_t i = a + 1; i < b; ++i) crossings += s[i - 1] < 0.0f && s[i] >= 0.0f;
  return crossings / (static_cast<double>(b - a) / kRate);
}

double peak(const std::vector<float>& s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::abs(v));
  return p;
}

TEST(SoundSynth, TonesHaveTheirPitch) {
  for (Wave wave : {Wave::sine, Wave::triangle, Wave::square}) {
    for (double hz : {220.0, 440.0, 1318.5}) {
      const std::vector<float> s = render_voice(tone(wave, hz, 0.5), kRate, 1);
      // The window stays clear of the attack and release. It lasts 0.4 s, so one crossing more or
      // less moves the rate by 2.5 Hz, which the fixed 3 Hz covers even for low tones.
      EXPECT_NEAR(crossing_rate(s, 0.05, 0.45), hz, hz * 0.01 + 3) << static_cast<int>(wave) << " " << hz;
    }
  }
}

TEST(SoundSynth, SlidesMoveThePitch) {
  Voice v = tone(Wave::sine, 300, 0.6);
  v.to_hz = 1200;
  v.slide = 0.3;
  const std::vector<float> s = render_voice(v, kRate, 1);
  // The slide is even in semitones: the middle of the window, 0.03 s, is a tenth of the way
  // through a rise by a factor of 4, so the pitch is about 345 Hz. A slide linear in Hz would be
  // at 390 and fail.
  EXPECT_NEAR(crossing_rate(s, 0.0, 0.06), 300 * std::pow(4.0, 0.1), 25);
  EXPECT_NEAR(crossing_rate(s, 0.35, 0.55), 1200, 15);
}

TEST(SoundSynth, ClipLengthCoversEveryVoiceAndTheTail) {
  Voice late = tone(Wave::sine, 440, 0.2);
  late.at = 0.5;
  late.env.release = 0.3;
  Clip c = clip_of({tone(Wave::sine, 440, 0.1), late});
  c.tail = 0.05;
  // The late voice ends last, and its release runs after its duration: 0.5 + 0.2 + 0.3 + 0.05 =
  // 1.05 s, or 23152.5 samples, rounded up to 23153.
  EXPECT_EQ(render_clip(c, kRate, 1).size(), static_cast<std::size_t>(std::ceil((0.5 + 0.2 + 0.3 + 0.05) * kRate)));
}

TEST(SoundSynth, ClipPeakSitsAtTheRequestedLevel) {
  for (double dbfs : {-3.0, -6.0, -12.0}) {
    Voice quiet = tone(Wave::triangle, 330, 0.3);
    quiet.volume = 0.05;
    const std::vector<float> s = render_clip(clip_of({quiet, tone(Wave::noise, 0, 0.2)}, dbfs), kRate, 1);
    // The level applies to the finished mix, whatever the volumes of its voices.
    EXPECT_NEAR(20 * std::log10(peak(s)), dbfs, 0.01);
  }
}

TEST(SoundSynth, ClipsStartAndEndSilently) {
  // A loud square wave cut off sharply would click without the fades.
  Voice harsh = tone(Wave::square, 200, 0.3);
  // With no attack or release in the voice, the ramps measured below can come only from the clip's
  // own fades.
  harsh.env = {0.0, 0.0, 1.0, 0.0};
  const std::vector<float> s = render_clip(clip_of({harsh}), kRate, 1);
  EXPECT_EQ(s.front(), 0.0f);
  EXPECT_LT(std::abs(s.back()), 0.01f);
  // The fade is gradual: no big jump between neighbouring samples at the ends.
  for (std::size_t i = 1; i < 40; ++i) {
    EXPECT_LT(std::abs(s[i] - s[i - 1]), 0.1f) << i;
    EXPECT_LT(std::abs(s[s.size() - i] - s[s.size() - i - 1]), 0.1f) << i;
  }
}

TEST(SoundSynth, EnvelopeShapesTheLoudness) {
  Voice v = tone(Wave::sine, 1000, 0.4);
  v.env = {0.1, 0.1, 0.25, 0.2};
  const std::vector<float> s = render_voice(v, kRate, 1);
  const auto level = [&](double t) {
    const auto at = static_cast<std::size_t>(t * kRate);
    float p = 0;
    // 60 samples hold more than two cycles of 1000 Hz, about 22 samples each, so the maximum finds
    // a crest and not a zero crossing.
    for (std::size_t i = at; i < at + 60; ++i) p = std::max(p, std::abs(s[i]));
    return p;
  };
  EXPECT_NEAR(level(0.05), 0.5, 0.05);  // half way up the attack
  EXPECT_NEAR(level(0.1), 1.0, 0.05);   // top of the attack
  EXPECT_NEAR(level(0.3), 0.25, 0.02);  // sustain
  // The release runs from 0.4 to 0.6 s. A straight line down from 0.25 would still be near 0.06
  // here, so the bound asks for a faster fall.
  EXPECT_LT(level(0.55), 0.05);         // nearly released
  EXPECT_EQ(s.size(), static_cast<std::size_t>(std::ceil(0.6 * kRate)));
}

TEST(SoundSynth, NoiseFollowsItsSeed) {
  const Voice noise = tone(Wave::noise, 0, 0.1);
  const std::vector<float> a = render_voice(noise, kRate, 11);
  EXPECT_EQ(a, render_voice(noise, kRate, 11));
  EXPECT_NE(a, render_voice(noise, kRate, 12));
  // Different voices of one clip get different noise.
  const std::vector<float> two = render_clip(clip_of({noise, noise}), kRate, 3);
  const std::vector<float> one = render_clip(clip_of({noise}), kRate, 3);
  EXPECT_GT(peak(two), 0.0);
  double diff = 0;
  // If both voices had the same noise, their sum would be one voice doubled, and levelling to the
  // same peak would make the two clips equal.
  for (std::size_t i = 0; i < one.size(); ++i) diff += std::abs(two[i] - one[i]);
  EXPECT_GT(diff, 1.0);
}

TEST(SoundSynth, LowpassFilterRemovesHighs) {
  Voice plain = tone(Wave::noise, 0, 0.5);
  Voice filtered = plain;
  // Equal start and end frequencies hold the cutoff still at 300 Hz.
  filtered.filter = Filter{FilterType::lowpass, 300, 300, 0.707};
  const std::vector<float> raw = render_voice(plain, kRate, 4);
  const std::vector<float> low = render_voice(filtered, kRate, 4);
  // Sample-to-sample differences measure high-frequency energy.
  const auto roughness = [](const std::vector<float>& s) {
    double sum = 0, energy = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
      sum += (s[i] - s[i - 1]) * (s[i] - s[i - 1]);
      energy += s[i] * s[i];
    }
    return sum / energy;
  };
  // Neighbouring samples of white noise are unrelated, so the ratio is near 2; a smooth signal
  // brings it towards 0. Dividing by the energy takes loudness out of the comparison.
  EXPECT_GT(roughness(raw), 1.5);
  EXPECT_LT(roughness(low), 0.1);
}

TEST(SoundSynth, SilentClipsAreAnError) {
  Voice mute = tone(Wave::sine, 440, 0.1);
  mute.volume = 0.0;
  // No gain can raise a peak of zero to the requested level.
  EXPECT_THROW(render_clip(clip_of({mute}), kRate, 1), std::runtime_error);
}

TEST(SoundSynth, PcmConversionRoundsAndClips) {
  const std::vector<std::int16_t> pcm = to_pcm16({0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 1.5f, -2.0f, 1.0f / 32767.0f});
  // The scale is 32767 on both sides, so -1 gives -32767 and not -32768. Halves round away from
  // zero: 0.5 * 32767 = 16383.5 becomes 16384. Input beyond 1 or -1 is held at the limit.
  const std::vector<std::int16_t> expected = {0, 16384, -16384, 32767, -32767, 32767, -32767, 1};
  EXPECT_EQ(pcm, expected);
}

// The gentle answer to a wrong drop must not sound like a telling-off: of the game's
// clips it is the quietest, at its peak and on average over its sound.
TEST(SoundSynth, TheGameNotThisOneIsSofterThanEveryOtherClip) {
  const SoundRecipe recipe = load_sound_recipe(std::string(GAME_CONTENT_DIR) + "/sounds/sounds.json");
  const Clip* gentle = find_clip(recipe, "not_this_one");
  ASSERT_TRUE(gentle);
  const auto rms = [](const std::vector<float>& s) {
    double sum = 0;
    std::size_t n = 0;
    for (float v : s)
      if (std::abs(v) > 1e-4f) sum += static_cast<double>(v) * v, ++n;
    return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
  };
  const std::vector<float> soft = render_clip(*gentle, recipe.sample_rate, recipe.seed);
  for (const Clip& other : recipe.clips) {
    // The comparisons are strict, so the clip would fail against itself.
    if (other.name == gentle->name) continue;
    const std::vector<float> s = render_clip(other, recipe.sample_rate, recipe.seed);
    EXPECT_LT(peak(soft), peak(s)) << other.name;
    EXPECT_LT(rms(soft), rms(s)) << other.name;
  }
}
}  // namespace
}  // namespace synth
