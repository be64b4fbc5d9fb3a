// A restart is a new start of the program with the same preferences: after a whole trip
// (ad counter advanced, winter counter used, sound switched), the game plays exactly as
// a program started fresh with those preferences.
#include <gtest/gtest.h>

#include "content_fixture.h"
#include "journey.h"

namespace gametest {
namespace {

TEST(Restart, PlaysExactlyLikeAFreshStartWithTheSamePreferences) {
  const auto* content = gameContent();
  ASSERT_TRUE(content);
  Player played(*content, 5);
  journey(played);
  std::vector<std::pair<std::string, std::string>> prefs;
  for (const auto& e : played.sim().events().ofType("pref"))
    prefs.emplace_back(e.fields.value("key", ""), e.fields.value("value", ""));
  const std::size_t before = played.stages().size();
  played.sim().events().events.clear();
  played.sim().restart();
  journey(played);

  Player fresh(*content, 5);
  for (const auto& [key, value] : prefs) fresh.sim().prefs().set(key, value);
  journey(fresh);

  ASSERT_EQ(played.stages().size() - before, fresh.stages().size());
  for (std::size_t i = 0; i < fresh.stages().size(); ++i)
    EXPECT_EQ(played.stages()[before + i].hash, fresh.stages()[i].hash) << "differs at: " << fresh.stages()[i].label;
  // Frames and times count on across a restart; what happened must not differ.
  EXPECT_EQ(played.events(false), fresh.events(false));
}

}  // namespace
}  // namespace gametest
