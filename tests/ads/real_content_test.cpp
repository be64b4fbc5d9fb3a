// The ad rhythm of the game as laid out: "MainMenu" owns the counter, "Choose" counts
// each entry and then lets its manager decide. Run over the game's own content and over
// a two-scene copy of that layout.
#include <algorithm>
#include <memory>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ads/register_ads.h"
#include "ads_fixture.h"
#include "apps/common/game_setup.h"
#include "platform/headless/simulator.h"

namespace adstest {
namespace {

using ::testing::ElementsAre;

struct Content {
  engine::Registry registry;
  std::unique_ptr<engine::SceneCatalogue> catalogue;
};

std::unique_ptr<Content> gameContent() {
  auto c = std::make_unique<Content>();
  game::registerGame(c->registry);
  auto loaded = game::loadGameContent(game::findContentDir({}), c->registry);
  if (auto* e = std::get_if<std::string>(&loaded)) {
    ADD_FAILURE() << *e;
    return nullptr;
  }
  c->catalogue = std::make_unique<engine::SceneCatalogue>(std::move(std::get<engine::SceneCatalogue>(loaded)));
  return c;
}

// The same layout in two scenes: one object in "Choose" carrying AC, then AdsManager.
std::unique_ptr<Content> ownLayout() {
  auto c = std::make_unique<Content>();
  game::registerAds(c->registry);
  auto loaded = engine::SceneCatalogue::load(
      memorySource({{"MainMenu", sceneText({{"AdsCount"}})}, {"Choose", sceneText({{"AC", "AdsManager"}})}}),
      c->registry);
  if (auto* e = std::get_if<engine::ContentError>(&loaded)) {
    ADD_FAILURE() << e->message;
    return nullptr;
  }
  c->catalogue = std::make_unique<engine::SceneCatalogue>(std::move(std::get<engine::SceneCatalogue>(loaded)));
  return c;
}

std::unique_ptr<headless::Simulator> simulate(const Content& c) {
  headless::SimOptions options;
  options.printWarnings = false;
  auto sim = std::make_unique<headless::Simulator>(*c.catalogue, c.registry, game::Settings{}, options);
  sim->frames(1);
  return sim;
}

// Enters "Choose" once and returns the ad and counter events of the frame it starts in.
std::vector<std::string> enterChoose(headless::Simulator& sim) {
  const std::size_t before = sim.events().events.size();
  std::istringstream script("load Choose\nframes 1\n");
  EXPECT_EQ(sim.runScript(script), 0);
  std::vector<std::string> out;
  for (std::size_t i = before; i < sim.events().events.size(); ++i) {
    const auto& e = sim.events().events[i];
    if (e.type == "ad") out.push_back("ad " + e.fields["action"].get<std::string>());
    if (e.type == "log") {
      const auto text = e.fields["text"].get<std::string>();
      if (text == "work!" || std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
        out.push_back(text);
    }
  }
  return out;
}

class ChooseAds : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    content_ = GetParam() ? gameContent() : ownLayout();
    ASSERT_TRUE(content_);
    sim_ = simulate(*content_);
  }
  std::unique_ptr<Content> content_;
  std::unique_ptr<headless::Simulator> sim_;
};

TEST_P(ChooseAds, TheSeventhEntryRequestsTheOnlyAd) {
  for (int entry = 1; entry <= 7; ++entry) {
    SCOPED_TRACE("entry " + std::to_string(entry));
    const auto events = enterChoose(*sim_);
    const bool requested = std::count(events.begin(), events.end(), "work!") > 0;
    EXPECT_EQ(requested, entry == 7);
  }
  ASSERT_EQ(sim_->ads().shown.size(), 1u);
  EXPECT_EQ(sim_->ads().shown[0], "video");
  EXPECT_EQ(sim_->events().ofType("ad").back().fields["action"], "show");
  EXPECT_EQ(sim_->ads().initializedWith.size(), 7u) << "every entry initialises the service";
}

TEST_P(ChooseAds, TheCountingPointStartsBeforeTheManager) {
  // Each entry: the counter's new value is written before the manager initialises.
  EXPECT_THAT(enterChoose(*sim_), ElementsAre("1", "ad initialize"));
  for (int entry = 2; entry <= 6; ++entry) (void)enterChoose(*sim_);
  EXPECT_THAT(enterChoose(*sim_), ElementsAre("7", "ad initialize", "work!", "ad show"));
}

INSTANTIATE_TEST_SUITE_P(Layouts, ChooseAds, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "GameContent" : "OwnScenes"; });

}  // namespace
}  // namespace adstest
