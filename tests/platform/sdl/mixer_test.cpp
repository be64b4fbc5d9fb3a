// The mixer: voices add up, the limiter keeps the sum in range, the global pause holds
// every voice where it is, and a clip that ends frees its voice.
#include "platform/sdl/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using desktop::Mixer;
using desktop::SoundClip;

std::shared_ptr<const SoundClip> clip(std::vector<float> samples) {
  auto c = std::make_shared<SoundClip>();
  c->samples = std::move(samples);
  return c;
}

std::shared_ptr<const SoundClip> constant(float value, std::size_t n) { return clip(std::vector<float>(n, value)); }

// A clip whose samples count up, so a position can be read off the output.
std::shared_ptr<const SoundClip> ramp(std::size_t n) {
  std::vector<float> s(n);
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<float>(i) / 1000.0f;
  return clip(std::move(s));
}

std::vector<float> mix(Mixer& m, std::size_t frames) {
  std::vector<float> out(frames, -9.0f);  // garbage, to see that every sample is written
  m.mix(out.data(), frames);
  return out;
}

TEST(Mixer, TwoSoundsAtOnceAddUpWithTheirVolumes) {
  Mixer m;
  m.play(constant(0.2f, 8), 1.0f);
  m.play(constant(0.3f, 4), 0.5f);
  EXPECT_EQ(m.activeVoices(), 2u);
  const auto out = mix(m, 8);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(out[i], 0.2f + 0.15f) << i;
  for (std::size_t i = 4; i < 8; ++i) EXPECT_FLOAT_EQ(out[i], 0.2f) << i;
}

TEST(Mixer, LoudSumsAreLimitedSmoothlyNeverPastFullScale) {
  Mixer m;
  m.play(constant(0.9f, 4), 1.0f);
  m.play(constant(0.9f, 4), 1.0f);
  m.play(constant(-0.9f, 4), 0.0f);  // a silent voice adds nothing
  for (float s : mix(m, 4)) {
    EXPECT_LE(s, 1.0f);
    EXPECT_GT(s, 0.9f);  // louder than one voice alone: the sum is compressed, not cut to one
  }
  // The limiter: the identity below its knee, symmetric, rising, and never past ±1.
  float previous = -2;
  for (float x = -4.0f; x <= 4.0f; x += 0.01f) {
    const float y = desktop::softLimit(x);
    EXPECT_LE(std::fabs(y), 1.0f) << x;
    EXPECT_GE(y, previous) << x;
    EXPECT_FLOAT_EQ(desktop::softLimit(-x), -y) << x;
    if (std::fabs(x) <= 0.8f) {
      EXPECT_FLOAT_EQ(y, x);
    }
    previous = y;
  }
  EXPECT_EQ(desktop::softLimit(std::nanf("")), 0.0f);
}

TEST(Mixer, PauseSilencesAndResumesWhereEachVoiceWas) {
  Mixer m;
  m.play(ramp(100), 1.0f);
  (void)mix(m, 10);  // samples 0..9 played
  m.setPaused(true);
  for (float s : mix(m, 30)) EXPECT_EQ(s, 0.0f);
  EXPECT_EQ(m.activeVoices(), 1u);  // held, not dropped
  EXPECT_FALSE(m.audible());
  m.setPaused(false);
  EXPECT_TRUE(m.audible());
  const auto out = mix(m, 3);
  EXPECT_FLOAT_EQ(out[0], 0.010f);  // sample 10: nothing was skipped while paused
  EXPECT_FLOAT_EQ(out[2], 0.012f);
}

TEST(Mixer, ClipsStartedWhilePausedAreDroppedNotQueued) {
  Mixer m;
  m.setPaused(true);
  m.play(constant(0.5f, 10), 1.0f);
  EXPECT_EQ(m.activeVoices(), 0u);
  m.setPaused(false);
  for (float s : mix(m, 10)) EXPECT_EQ(s, 0.0f);
}

TEST(Mixer, AClipThatEndsFreesItsVoice) {
  Mixer m(2);
  m.play(constant(0.25f, 5), 1.0f);
  // The end falls inside a buffer: the rest of that buffer is silence.
  const auto out = mix(m, 8);
  EXPECT_FLOAT_EQ(out[4], 0.25f);
  EXPECT_EQ(out[5], 0.0f);
  EXPECT_EQ(out[7], 0.0f);
  EXPECT_EQ(m.activeVoices(), 0u);
  EXPECT_FALSE(m.audible());
  // The end falls exactly on a buffer's end.
  m.play(constant(0.25f, 4), 1.0f);
  (void)mix(m, 4);
  EXPECT_EQ(m.activeVoices(), 0u);
}

TEST(Mixer, WhenEveryVoiceIsBusyTheOldestIsTakenOver) {
  Mixer m(2);
  m.play(constant(0.1f, 100), 1.0f);  // oldest
  m.play(constant(0.2f, 100), 1.0f);
  m.play(constant(0.4f, 100), 1.0f);  // takes the first voice
  EXPECT_EQ(m.activeVoices(), 2u);
  EXPECT_FLOAT_EQ(mix(m, 1)[0], 0.6f);
}

TEST(Mixer, EmptyOrMissingClipsTakeNoVoice) {
  Mixer m;
  m.play(nullptr, 1.0f);
  m.play(clip({}), 1.0f);
  EXPECT_EQ(m.activeVoices(), 0u);
}

}  // namespace
