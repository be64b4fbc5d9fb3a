// The desktop game's command line: each option, and a clear reason for a bad one.
#include "platform/sdl/launch_options.h"

#include <gtest/gtest.h>

namespace {

using desktop::LaunchOptions;

// Parses arguments that are expected to be good. A refusal is recorded as a failure with its
// reason, and default options are returned so that the caller's checks can go on instead of
// std::get throwing.
LaunchOptions parsed(const std::vector<std::string>& args) {
  auto r = desktop::parseLaunchOptions(args);
  EXPECT_TRUE(std::holds_alternative<LaunchOptions>(r)) << std::get<std::string>(r);
  return std::holds_alternative<LaunchOptions>(r) ? std::get<LaunchOptions>(r) : LaunchOptions{};
}

TEST(LaunchOptions, DefaultsOpenTheMainMenuInAWindow) {
  const LaunchOptions o = parsed({});
  EXPECT_EQ(o.scene, "MainMenu");
  EXPECT_FALSE(o.script || o.screenshot || o.fullscreen || o.fast || o.printEvents || o.seed || o.device ||
               o.fullRedraw);
  EXPECT_EQ(o.width, 1280);
  EXPECT_EQ(o.height, 720);
}

TEST(LaunchOptions, EveryOptionLandsInItsField) {
  // Options with a value are mixed with --fullscreen, --fast, --events and --full-redraw, which
  // take none. A flag that swallowed the next argument would upset the fields after it.
  const LaunchOptions o = parsed(
      {"--scene", "3",        "--script", "s.txt", "--screenshot", "out.png", "--size",     "1404x648", "--fullscreen",
       "--fast",  "--events", "--seed",   "42",    "--prefs",      "p.json",  "--settings", "st.json",  "--content",
       "c",       "--assets", "a",     "--device",     "ios",     "--full-redraw"});
  // The scene stays text even when it is a number.
  EXPECT_EQ(o.scene, "3");
  EXPECT_EQ(o.script, "s.txt");
  EXPECT_EQ(o.screenshot, "out.png");
  EXPECT_EQ(o.width, 1404);
  EXPECT_EQ(o.height, 648);
  EXPECT_TRUE(o.fullscreen && o.fast && o.printEvents && o.fullRedraw);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.prefsFile, "p.json");
  EXPECT_EQ(o.settingsFile, "st.json");
  EXPECT_EQ(o.contentDir, "c");
  EXPECT_EQ(o.assetsDir, "a");
  EXPECT_EQ(o.device, game::DeviceKind::Ios);
}

TEST(LaunchOptions, BadArgumentsSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    const char* reason;
  };
  // The sizes fail in different ways: a missing height, an empty height, a well-formed size below
  // the smallest allowed, and text left over after the height. "-3" must be read as the value of
  // --seed and refused there, not reported as an unknown option.
  const Case cases[] = {
      {{"--scene"}, "--scene needs a value"},
      {{"--size", "800"}, "--size: expected WIDTHxHEIGHT"},
      {{"--size", "800x"}, "--size: expected WIDTHxHEIGHT"},
      {{"--size", "10x10"}, "from 64 to 16384"},
      {{"--size", "800x600x2"}, "--size: expected WIDTHxHEIGHT"},
      {{"--seed", "-3"}, "--seed: expected a whole number"},
      {{"--device", "iphone"}, "--device: expected android, ios"},
      {{"--web"}, "unknown option --web"},
      {{"level3"}, "unknown option level3"},
  };
  for (const Case& c : cases) {
    auto r = desktop::parseLaunchOptions(c.args);
    ASSERT_TRUE(std::holds_alternative<std::string>(r)) << c.args[0];
    // Only a part of the message is compared, so the text around the reason may change.
    EXPECT_NE(std::get<std::string>(r).find(c.reason), std::string::npos) << std::get<std::string>(r);
  }
}

}  // namespace
