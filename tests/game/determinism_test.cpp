// The same seed and the same script give the same game, frame for frame. The seed only
// changes what is dealt at random, never where the trip goes.
#include <gtest/gtest.h>

#include "content_fixture.h"
#include "journey.h"

namespace gametest {
namespace {

TEST(Determinism, SameSeedAndScriptGiveTheSameStatesAndEvents) {
  const auto* content = gameContent();
  ASSERT_TRUE(content);
  // One after the other: class-wide state (the ad counter) is the program's, and each
  // simulator resets it when it starts.
  Player first(*content, 1);
  journey(first);
  Player second(*content, 1);
  journey(second);
  ASSERT_EQ(first.stages().size(), second.stages().size());
  for (std::size_t i = 0; i < first.stages().size(); ++i)
    EXPECT_EQ(first.stages()[i].hash, second.stages()[i].hash) << "diverged at: " << first.stages()[i].label;
  EXPECT_EQ(first.events(true), second.events(true));
}

TEST(Determinism, AnotherSeedTakesTheSameTripThroughTheScenes) {
  const auto* content = gameContent();
  ASSERT_TRUE(content);
  Player reference(*content, 1);
  journey(reference);
  for (std::uint64_t seed : {2u, 1234567u}) {
    Player other(*content, seed);
    journey(other);
    ASSERT_EQ(reference.stages().size(), other.stages().size()) << "seed " << seed;
    for (std::size_t i = 0; i < reference.stages().size(); ++i)
      EXPECT_EQ(reference.stages()[i].scene, other.stages()[i].scene)
          << "seed " << seed << " at: " << reference.stages()[i].label;
  }
}

}  // namespace
}  // namespace gametest
