// The sound device rests while nothing sounds: closed after a quiet hold, at once while the
// sound is switched off or the window is away, and open again inside the play() that needs
// it, so a sound after a long quiet starts at once and plays whole. SDL's dummy driver
// plays the buffers in real time; the rest is timed by a virtual clock, so a quiet minute
// takes no time.
#include "platform/common/stderr_diagnostics.h"
#include "platform/sdl/audio_device.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// One clip of a second: long enough that it is still sounding when a test pauses it, however
// late the test's thread runs on a busy machine.
synth::SoundRecipe tapRecipe() {
  return synth::parse_sound_recipe(R"({"sample_rate": 22050, "clips": [ {"name": "tap", "voices": [
      {"dur": 1.0, "wave": "sine", "pitch": 880,
       "env": {"attack": 0.005, "decay": 0.05, "sustain": 0.5, "release": 0.02}} ] } ]})",
                                   "test/sounds.json");
}

class RestingDevice : public testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    device = std::make_unique<desktop::AudioDevice>(desktop::recipeInHand(tapRecipe()), diag, [this] { return now; });
    device->restWhenQuiet(true);
    ASSERT_EQ(device->open(), "");
    ASSERT_TRUE(device->isOpen());
  }
  void TearDown() override {
    device.reset();  // its device closes before SDL's sound does
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  // Frames go on while the clip sounds, the virtual clock far ahead of the real one each
  // frame, until the device has mixed the clip to its end (the real-time bound only ends
  // a run that went wrong). The device must stay open all along: no sound cut short.
  void playsToItsEnd() {
    const Uint64 give_up = SDL_GetTicks64() + 10000;
    while (device->audible() && SDL_GetTicks64() < give_up) {
      now += 0.5;
      device->rest();
      ASSERT_TRUE(device->isOpen()) << "closed while the clip sounds";
      SDL_Delay(1);
    }
    EXPECT_FALSE(device->audible()) << "the clip never ended";
  }

  double now = 0;
  platform::StderrDiagnostics diag{false};
  std::unique_ptr<desktop::AudioDevice> device;
};

TEST_F(RestingDevice, ASoundAfterAQuietMinuteStartsInThePlayThatAsksAndPlaysWhole) {
  now += 60;
  device->rest();
  ASSERT_FALSE(device->isOpen()) << "still open after a quiet minute";

  device->play("tap", 1.0f);
  // Within the frame that played it: the device is open and the clip is in a voice.
  EXPECT_TRUE(device->isOpen());
  EXPECT_TRUE(device->audible());
  playsToItsEnd();

  // The device's own buffers still hold the clip's end: it waits its hold, then closes.
  device->rest();
  EXPECT_TRUE(device->isOpen()) << "closed as the last voice ended";
  ASSERT_TRUE(device->secondsUntilRest());
  EXPECT_NEAR(*device->secondsUntilRest(), desktop::AudioDevice::kQuietHold, 1e-9);
  now += desktop::AudioDevice::kQuietHold;
  device->rest();
  EXPECT_FALSE(device->isOpen());
  EXPECT_FALSE(device->secondsUntilRest()) << "closed: nothing left to wake for";
}

// The switch and the window each close the device at once; what brings it back is a voice
// that has something to play.
TEST_F(RestingDevice, ClosesAtOnceWhileSwitchedOffOrAwayAndOpensForWhatItHolds) {
  const struct {
    const char* name;
    void (desktop::AudioDevice::*set)(bool);
  } pauses[] = {{"sound switched off", &desktop::AudioDevice::setPaused},
                {"window away", &desktop::AudioDevice::suspend}};
  for (const auto& p : pauses) {
    SCOPED_TRACE(p.name);
    ((*device).*p.set)(true);
    EXPECT_FALSE(device->isOpen());
    device->play("tap", 1.0f);  // dropped while paused; no play comes while away
    ((*device).*p.set)(false);
    EXPECT_FALSE(device->isOpen()) << "opened with nothing to play";

    device->play("tap", 1.0f);
    EXPECT_TRUE(device->isOpen());
    ((*device).*p.set)(true);  // in the middle of the clip
    EXPECT_FALSE(device->isOpen());
    ((*device).*p.set)(false);
    EXPECT_TRUE(device->isOpen()) << "the held clip did not go on";
    playsToItsEnd();
    now += desktop::AudioDevice::kQuietHold;
    device->rest();
    EXPECT_FALSE(device->isOpen());
  }
}

// Without rests (the browser's), the device stays open through any quiet.
TEST(AudioDevice, StaysOpenThroughQuietWithoutRests) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  platform::StderrDiagnostics diag{false};
  double now = 0;
  desktop::AudioDevice device(desktop::recipeInHand(tapRecipe()), diag, [&] { return now; });
  ASSERT_EQ(device.open(), "");
  now += 60;
  device.rest();
  EXPECT_TRUE(device.isOpen());
  EXPECT_FALSE(device.secondsUntilRest());
  device.setPaused(true);
  device.suspend(true);
  EXPECT_TRUE(device.isOpen());
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
