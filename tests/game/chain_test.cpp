// Every chooser button starts its chain; every level, completed by `solve`, leads to the
// next level of its chain, and the last one back to "Choose". A level without pictures
// to drag, or a chooser button that is not there, fails with what is missing.
#include <gtest/gtest.h>

#include "content_fixture.h"
#include "journey.h"
#include "navigation/chains.h"

namespace gametest {
namespace {

std::vector<std::string> scenesEntered(Player& p) {
  std::vector<std::string> out;
  for (const auto& e : p.sim().events().ofType("scene")) out.push_back(e.fields.value("name", ""));
  return out;
}

class Chains : public ::testing::TestWithParam<game::Chain> {};

TEST_P(Chains, EachLevelLeadsToTheNextAndTheLastBackToTheChooser) {
  const auto* content = gameContent();
  ASSERT_TRUE(content);
  const auto levels = GetParam().levelScenes();
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const engine::SceneDef* level = content->catalogue->byName(levels[i]);
    ASSERT_TRUE(level) << "the scene list has no \"" << levels[i] << "\"";
    const engine::SceneDef* next =
        content->catalogue->byName(i + 1 < levels.size() ? levels[i + 1] : game::scenes::kChoose.name);
    ASSERT_TRUE(next);
    Player p(*content, 1, levels[i]);
    p.sim().frames(1);
    p.sim().events().events.clear();
    if (!p.playLevel()) {
      ADD_FAILURE() << "level " << i + 1 << " (\"" << level->name << "\") has no pictures to drag";
      continue;
    }
    EXPECT_EQ(scenesEntered(p), std::vector<std::string>{next->name})
        << "level " << i + 1 << " (\"" << level->name << "\") after solve and 6 s";
  }
}

TEST_P(Chains, TheChooserButtonStartsTheChainOnce) {
  const auto* content = gameContent();
  ASSERT_TRUE(content);
  const game::Chain& chain = GetParam();
  Player p(*content, 1, "Choose");
  p.sim().frames(1);
  ASSERT_TRUE(p.sim().byName(chain.button))
      << "no \"" << chain.button << "\" in \"Choose\": the chooser button of this chain is missing or renamed";
  p.sim().events().events.clear();
  ASSERT_TRUE(p.tap(chain.button));
  ASSERT_TRUE(p.tap(chain.button)) << "a second tap during the wait";
  p.sim().waitSeconds(2);
  EXPECT_EQ(scenesEntered(p), std::vector<std::string>{chain.levels[0]});
}

INSTANTIATE_TEST_SUITE_P(Game, Chains, ::testing::ValuesIn(game::kChains),
                         [](const ::testing::TestParamInfo<game::Chain>& param) { return param.param.button; });

}  // namespace
}  // namespace gametest
