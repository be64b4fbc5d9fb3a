// The program-wide ad counter: counting points, its owner's log line, restarts.
#include <sstream>

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "ads/ads_count.h"
#include "ads/register_ads.h"
#include "ads_fixture.h"
#include "platform/headless/simulator.h"

namespace adstest {
namespace {

using ::testing::ElementsAre;

// The count is static and outlives scenes. The owner logs 0 when it starts, four counting points
// log 1 to 4, and loading the owner again logs 4 without adding to it.
TEST(AdsCounter, EachCountingPointAddsOneAndLogsTheNewValue) {
  AdsGame g;
  // Three on their own objects, two more on one object.
  g.addScene("Count", sceneText({{"AC"}, {"AC"}, {"AC", "AC"}}));
  g.addScene("Owner", sceneText({{"AdsCount"}}));
  g.start("Owner");
  g.load("Count");
  g.load("Owner");
  EXPECT_THAT(g.log(), ElementsAre("0", "1", "2", "3", "4", "4"));
  // The count survives scene loads and goes on from where it was.
  g.load("Count");
  // Ten more frames add no lines: the second visit logs only 5 to 8, one for each counting point.
  g.frames(10);
  EXPECT_THAT(g.log(), ElementsAre("0", "1", "2", "3", "4", "4", "5", "6", "7", "8"));
  EXPECT_EQ(game::AdsCount::adsCount, 8);
}

// 120 frames are nearly two seconds of game time at 1/64 s each, yet the single counting point
// logs only its first 1.
TEST(AdsCounter, ACountingPointCountsOncePerStartNotPerFrame) {
  AdsGame g;
  g.addScene("Count", sceneText({{"AC"}}));
  g.start("Count");
  g.frames(120);
  EXPECT_THAT(g.log(), ElementsAre("1"));
}

TEST(AdsCounter, RestartingTheProgramStartsTheCountAgainAtZero) {
  engine::Registry registry;
  game::registerAds(registry);
  auto loaded = engine::SceneCatalogue::load(
      memorySource({{"Owner", sceneText({{"AdsCount"}})}, {"Count", sceneText({{"AC"}})}}), registry);
  // The text after << is evaluated only when the assertion fails, so std::get does not throw on a
  // good load.
  ASSERT_TRUE(std::holds_alternative<engine::SceneCatalogue>(loaded)) << std::get<engine::ContentError>(loaded).message;
  const auto& catalogue = std::get<engine::SceneCatalogue>(loaded);
  headless::SimOptions options;
  options.start = "Owner";
  options.printWarnings = false;
  headless::Simulator sim(catalogue, registry, game::Settings{}, options);

  // Each load is followed by a frame because the new scene starts in the next step. Before the
  // restart the count goes 0, 1, 2 and the owner repeats 2; afterwards it goes 0, 1.
  std::istringstream script("frames 1\nload Count\nframes 1\nload Count\nframes 1\nload Owner\nframes 1\n"
                            "restart\nframes 1\nload Count\nframes 1\n");
  ASSERT_EQ(sim.runScript(script), 0);
  std::vector<std::string> lines;
  for (const auto& e : sim.events().ofType("log")) lines.push_back(e.fields["text"]);
  EXPECT_THAT(lines, ElementsAre("0", "1", "2", "2", "0", "1"));
}

}  // namespace
}  // namespace adstest
