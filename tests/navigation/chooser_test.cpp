// The chooser and the return buttons as laid out in the game's content.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "nav_support.h"
#include "navigation/chains.h"
#include "navigation/chooser_star.h"

namespace navtest {
namespace {

// Runs once for each row of the chains table, so a chain added there is covered without a new
// test. A row's `button` is both the chain's key and the name of the object to tap.
class ChooserButton : public ::testing::TestWithParam<game::Chain> {};

TEST_P(ChooserButton, EntersTheFirstLevelOfItsChainOneSecondAfterTheClick) {
  const game::Chain& chain = GetParam();
  RealGame g("Choose");
  const double clicked = g.tap(chain.button);

  // Only the last sound is checked, so sounds played before the click do not matter.
  const auto sounds = g.events("sound");
  ASSERT_FALSE(sounds.empty());
  EXPECT_EQ(sounds.back().fields["object"], chain.button);
  const auto spawns = g.events("spawn");
  ASSERT_EQ(spawns.size(), 1u);
  EXPECT_EQ(spawns[0].fields["template"], "overlay_menu");
  EXPECT_DOUBLE_EQ(spawns[0].time, clicked);

  g.wait(1.1);
  const auto entered = g.scenesEntered();
  // The list counts the scene the game started in: entry 0 is "Choose" and entry 1 is the level.
  ASSERT_EQ(entered.size(), 2u);
  EXPECT_EQ(entered[1].name, chain.levels[0]);
  // A scene can only change on a frame, so the second may be off by one frame; 1e-6 absorbs
  // rounding.
  EXPECT_NEAR(entered[1].time - clicked, 1.0, g.dt() + 1e-6);
}

// The button becomes the test's name suffix, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Chains, ChooserButton, ::testing::ValuesIn(game::kChains),
                         [](const auto& p) { return std::string(p.param.button); });

// Every card has its own sticker picture, and one star for each level of its chain, in
// the chain's order from the left.
TEST(Chooser, EachCardHasItsOwnStickerAndAStarPerLevel) {
  RealGame g("Choose");
  std::set<std::string> pictures;
  for (const game::Chain& chain : game::kChains) {
    SCOPED_TRACE(chain.button);
    engine::GameObject& card = g.obj(chain.button);
    std::vector<const game::ChooserStar*> stars;
    engine::GameObject* sticker = nullptr;
    for (engine::GameObject* c : card.children()) {
      if (c->name() == "sticker") sticker = c;
      if (const auto* s = c->behaviour<game::ChooserStar>()) stars.push_back(s);
    }
    ASSERT_TRUE(sticker && sticker->sprite());
    // `insert` reports false for a picture already in the set, which is how a sticker used on two
    // cards fails.
    EXPECT_TRUE(pictures.insert(sticker->sprite()->sprite).second) << sticker->sprite()->sprite << " on two cards";
    ASSERT_EQ(stars.size(), chain.length());
    for (std::size_t i = 0; i < stars.size(); ++i) {
      // Stars are collected in child order, so index 0 must be level 1, index 1 level 2, and each
      // must stand strictly right of the one before.
      EXPECT_EQ(stars[i]->level, static_cast<int>(i + 1));
      if (i > 0) {
        EXPECT_LT(stars[i - 1]->object().position().x, stars[i]->object().position().x);
      }
    }
  }
}

TEST(Chooser, ASecondClickDuringTheWaitAddsAnOverlayButEntersTheLevelOnce) {
  RealGame g("Choose");
  const double first = g.tap("ToysLevel");
  g.wait(0.4);
  g.tap("ToysLevel");
  // With the first tap at 0 s and the second near 0.4 s, this runs to about 1.9 s, past 1.4 s,
  // when a load timed from the second tap would show as a third entry.
  g.wait(1.5);
  EXPECT_EQ(g.events("spawn").size(), 2u);
  const auto entered = g.scenesEntered();
  ASSERT_EQ(entered.size(), 2u);
  EXPECT_EQ(entered[1].name, game::chainOf("ToysLevel").levels[0]);
  EXPECT_NEAR(entered[1].time - first, 1.0, g.dt() + 1e-6);
}

TEST(Chooser, APressReleasedOutsideOnlyPlaysTheSound) {
  RealGame g("Choose");
  g.press(g.obj("Winter"));
  g.releaseAt({0.0f, 4.6f});  // above the buttons
  // Longer than the one-second delay, so a load started by the press would have happened by now.
  g.wait(1.5);
  EXPECT_EQ(g.events("sound").size(), 1u);
  EXPECT_TRUE(g.events("spawn").empty());
  EXPECT_EQ(g.scenesEntered().size(), 1u);
}

TEST(ReturnButtons, TheChooserLeadsBackToTheMainMenu) {
  RealGame g("Choose");
  const double clicked = g.tap("MainMenu");
  EXPECT_EQ(g.events("spawn").size(), 1u);
  g.wait(1.1);
  const auto entered = g.scenesEntered();
  ASSERT_EQ(entered.size(), 2u);
  EXPECT_EQ(entered[1].name, "MainMenu");
  EXPECT_NEAR(entered[1].time - clicked, 1.0, g.dt() + 1e-6);
  for (const auto& e : g.events("log")) EXPECT_NE(e.fields["text"], "ok") << "one scene is loaded at a time";
}

// Here the press alone starts the delay, whereas a chooser button needs its release on the button
// too, so the second is counted from the press.
TEST(ReturnButtons, TheInformationScreenLeadsBackOnPress) {
  RealGame g("Info");
  const double pressed = g.press(g.obj("home_button"));
  EXPECT_EQ(g.events("spawn").size(), 1u) << "the overlay shows as the finger goes down";
  g.wait(1.1);  // still held
  const auto entered = g.scenesEntered();
  ASSERT_EQ(entered.size(), 2u);
  EXPECT_EQ(entered[1].name, "MainMenu");
  EXPECT_NEAR(entered[1].time - pressed, 1.0, g.dt() + 1e-6);
}

}  // namespace
}  // namespace navtest
