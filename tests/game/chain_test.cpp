// Every chooser button starts its chain; every level, completed by `solve`, leads to the
// next level of its chain, and the last one back to "Choose". Levels without pictures
// to drag yet are left out and named.
#include <iostream>

#include <gtest/gtest.h>

#include "content_fixture.h"
#include "journey.h"

namespace gametest {
namespace {

std::vector<std::string> scenesEntered(Player& p) {
  std::vector<std::string> out;
  for (const auto& e : p.sim().events().ofType("scene")) out.push_back(e.fields.value("name", ""));
  return out;
}

class Chains : public ::testing::TestWithParam<Chain> {};

TEST_P(Chains, EachLevelLeadsToTheNextAndTheLastBackToTheChooser) {
  const auto* content = gameContent();
  ASSERT_TRUE(content);
  const Chain& chain = GetParam();
  std::string skipped;
  for (std::size_t i = 0; i < chain.levels.size(); ++i) {
    const engine::SceneDef* level = sceneOf(*content->catalogue, chain.levels[i]);
    ASSERT_TRUE(level) << chain.levels[i];
    const engine::SceneDef* next =
        i + 1 < chain.levels.size() ? sceneOf(*content->catalogue, chain.levels[i + 1]) : content->catalogue->byName("Choose");
    ASSERT_TRUE(next);
    Player p(*content, 1, chain.levels[i]);
    p.sim().frames(1);
    p.sim().events().events.clear();
    if (!p.playLevel()) {
      skipped += " " + level->name;
      continue;
    }
    EXPECT_EQ(scenesEntered(p), std::vector<std::string>{next->name})
        << "level " << i + 1 << " (\"" << level->name << "\") after solve and 6 s";
  }
  if (!skipped.empty()) std::cout << "[ note     ] without pictures to drag yet:" << skipped << '\n';
}

TEST_P(Chains, TheChooserButtonStartsTheChainOnce) {
  const auto* content = gameContent();
  ASSERT_TRUE(content);
  const Chain& chain = GetParam();
  Player p(*content, 1, "Choose");
  p.sim().frames(1);
  if (!p.sim().byName(chain.button)) GTEST_SKIP() << "no \"" << chain.button << "\" in \"Choose\" yet";
  p.sim().events().events.clear();
  ASSERT_TRUE(p.tap(chain.button));
  ASSERT_TRUE(p.tap(chain.button)) << "a second tap during the wait";
  p.sim().waitSeconds(2);
  EXPECT_EQ(scenesEntered(p), std::vector<std::string>{sceneOf(*content->catalogue, chain.levels[0])->name});
}

INSTANTIATE_TEST_SUITE_P(Game, Chains, ::testing::ValuesIn(chains()),
                         [](const ::testing::TestParamInfo<Chain>& param) { return param.param.button; });

}  // namespace
}  // namespace gametest
