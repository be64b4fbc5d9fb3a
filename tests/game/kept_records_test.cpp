// game-sim runs for as long as its script says: its services print what happens and keep
// nothing, so its memory does not grow with the run. Keeping nothing must not change a
// single printed line.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "content_fixture.h"
#include "platform/headless/simulator.h"

namespace gametest {
namespace {

// Sound switched off and on, the chooser, a fruit level solved and its end awaited, a
// scene loaded again and again: sounds, log lines, preferences and ads.
constexpr const char* kTrip =
    "frames 2\n"
    "tap name=button_audio\n"
    "tap name=button_audio\n"
    "load Choose\nframes 2\n"
    "tap name=FruitLevel\nwait 1.5\n"
    "solve\nwait 6\n"
    "load 3\nload 3\nload 3\nframes 2\n"
    "dump name=basket_1\n";

struct Trip {
  std::string printed;
  std::unique_ptr<headless::Simulator> sim;
};

Trip play(const gameprobe::GameContent& content, platform::Keep keep) {
  Trip run;
  std::ostringstream out;
  headless::SimOptions options;
  options.seed = 3;
  options.out = &out;
  options.printWarnings = false;
  options.keep = keep;
  run.sim = std::make_unique<headless::Simulator>(*content.catalogue, content.registry, content.settings, options);
  std::istringstream script(kTrip);
  EXPECT_EQ(run.sim->runScript(script), 0);
  run.printed = out.str();
  return run;
}

TEST(KeptRecords, AServiceThatKeepsNothingPrintsEveryEventAsOneThatKeepsThem) {
  const auto* content = gameContent();
  ASSERT_TRUE(content);
  const Trip kept = play(*content, platform::Keep::All);
  const Trip dropped = play(*content, platform::Keep::None);

  EXPECT_EQ(dropped.printed, kept.printed);
  for (const char* type : {"scene", "sound", "log", "pref", "anim", "dump"})
    EXPECT_NE(kept.printed.find(std::string("\"event\":\"") + type + '"'), std::string::npos)
        << "the trip makes " << type << " events";
  const auto lines = static_cast<std::size_t>(std::count(kept.printed.begin(), kept.printed.end(), '\n'));
  EXPECT_EQ(kept.sim->events().events.size(), lines) << "kept: every event printed";
  EXPECT_FALSE(kept.sim->audio().played.empty());

  headless::Simulator& s = *dropped.sim;
  EXPECT_TRUE(s.events().events.empty());
  EXPECT_TRUE(s.audio().played.empty());
  EXPECT_TRUE(s.links().opened.empty());
  EXPECT_TRUE(s.ads().initializedWith.empty());
  EXPECT_TRUE(s.ads().shown.empty());
}

}  // namespace
}  // namespace gametest
