// The chains table against a scene list: the game's check names the first scene that a
// menu or a chain needs and the list lacks, with its place in its chain.
#include "navigation/chains.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nav_support.h"

namespace navtest {
namespace {

// Every scene the game enters by name: the menus, then every level of every chain.
std::vector<std::string> gameScenes() {
  std::vector<std::string> names = {"MainMenu", "Choose", "Info"};
  for (const game::Chain& chain : game::kChains)
    for (const char* level : chain.levelScenes()) names.emplace_back(level);
  return names;
}

// A scene list of empty scenes with these names, in this order.
std::optional<std::string> checkList(const std::vector<std::string>& names) {
  std::vector<std::pair<std::string, std::string>> scenes;
  scenes.reserve(names.size());
  for (const auto& n : names) scenes.emplace_back(n, R"({"objects": []})");
  SmallGame g(scenes);
  return game::missingGameScene(g.world().catalogue());
}

TEST(ChainScenes, AListWithEveryMenuAndLevelPassesInAnyOrder) {
  std::vector<std::string> names = gameScenes();
  EXPECT_EQ(checkList(names), std::nullopt);
  std::reverse(names.begin(), names.end());  // other build indices: the levels are entered by name
  EXPECT_EQ(checkList(names), std::nullopt);
}

TEST(ChainScenes, AMissingSceneIsNamedWithItsPlaceInItsChain) {
  struct Case {
    const char* missing;
    const char* message;
  };
  const Case cases[] = {
      {"MainMenu", "the game needs a scene named \"MainMenu\""},
      {"Info", "the game needs a scene named \"Info\""},
      {"Pizza", "the game needs a scene named \"Pizza\", level 1 of the chain that \"PizzaLevel\" starts"},
      {"fruit_3", "the game needs a scene named \"fruit_3\", level 3 of the chain that \"FruitLevel\" starts"},
      {"winter_3", "the game needs a scene named \"winter_3\", level 3 of the chain that \"Winter\" starts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing);
    std::vector<std::string> names = gameScenes();
    names.erase(std::find(names.begin(), names.end(), c.missing));
    const auto missing = checkList(names);
    ASSERT_TRUE(missing);
    EXPECT_EQ(*missing, std::string("scene list: ") + c.message);
  }
}

// Each level's exit is the next row entry with its own star, the last one's "Choose" with
// its star and the chain's sticker.
TEST(ChainScenes, EachLevelLeadsToTheNextOfItsRowAndTheLastBackWithTheSticker) {
  for (const game::Chain& chain : game::kChains) {
    SCOPED_TRACE(chain.button);
    const auto levels = chain.levelScenes();
    for (std::size_t i = 1; i < levels.size(); ++i) {
      const game::LevelExit exit = game::exitOf(chain.button, i);
      EXPECT_STREQ(exit.next.name, levels[i]);
      EXPECT_EQ(exit.sticker, nullptr);
      EXPECT_STREQ(exit.chain, chain.button) << "the star of level " << i;
      EXPECT_EQ(exit.level, i);
    }
    const game::LevelExit last = game::exitOf(chain.button, levels.size());
    EXPECT_STREQ(last.next.name, "Choose");
    EXPECT_STREQ(last.sticker, chain.button);
    EXPECT_STREQ(last.chain, chain.button);
    EXPECT_EQ(last.level, levels.size());
    EXPECT_THROW((void)game::exitOf(chain.button, levels.size() + 1), std::string_view);
    EXPECT_THROW((void)game::exitOf(chain.button, 0), std::string_view);
  }
  EXPECT_THROW((void)game::chainOf("SpaceLevel"), std::string_view);
}

}  // namespace
}  // namespace navtest
