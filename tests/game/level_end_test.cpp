// What a finished level adds to its end, over the game's own content: from the frame its
// victory sound starts the pictures cheer and confetti falls, while the overlay and the
// next scene keep their times; the last level of a chain gives its mini-game's sticker,
// which the chooser shows from then on.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content_fixture.h"
#include "engine/game_object.h"
#include "navigation/chains.h"
#include "navigation/stickers.h"
#include "platform/headless/simulator.h"

namespace gametest {
namespace {

std::unique_ptr<headless::Simulator> startAt(const std::string& scene, std::uint64_t seed = 3) {
  const auto* content = gameContent();
  if (!content) return nullptr;
  headless::SimOptions options;
  options.start = scene;
  options.seed = seed;
  options.printWarnings = false;
  auto sim = std::make_unique<headless::Simulator>(*content->catalogue, content->registry, content->settings, options);
  sim->frames(1);
  return sim;
}

std::vector<engine::Event> ofType(headless::Simulator& sim, const std::string& type, const std::string& field = "",
                                  const std::string& value = "") {
  std::vector<engine::Event> out;
  for (const engine::Event& e : sim.events().ofType(type))
    if (field.empty() || e.fields.value(field, "") == value) out.push_back(e);
  return out;
}

struct LevelEnd {
  const char* scene;
  double overlayDelay;
  double nextDelay;
  const char* sticker;  // the chooser button whose sticker it gives, or null
  friend void PrintTo(const LevelEnd& l, std::ostream* os) { *os << l.scene; }
};

class FinishedLevel : public ::testing::TestWithParam<LevelEnd> {};

// T is the frame of the victory sound; the cheer, the sparkles and the confetti come in
// that frame, the overlay and the next scene exactly when they always did.
TEST_P(FinishedLevel, CheersFromTheVictorySoundAndKeepsItsTimes) {
  const LevelEnd& l = GetParam();
  auto sim = startAt(l.scene);
  ASSERT_TRUE(sim);
  sim->solve();
  sim->waitSeconds(l.nextDelay + 0.5);

  const auto victory = ofType(*sim, "sound", "clip", "victory");
  ASSERT_EQ(victory.size(), 1u);
  const long long t = victory[0].frame;
  const auto cheers = ofType(*sim, "anim", "clip", "cheer jump");
  ASSERT_FALSE(cheers.empty()) << "no picture cheers";
  for (const auto& e : cheers) EXPECT_EQ(e.frame, t) << e.fields.dump();
  const auto sparkles = ofType(*sim, "spawn", "template", "celebration_sparkle");
  EXPECT_EQ(sparkles.size(), cheers.size()) << "one sparkle over every cheering picture";
  for (const auto& e : sparkles) EXPECT_EQ(e.frame, t);
  const auto confetti = ofType(*sim, "spawn", "template", "celebration_confetti");
  ASSERT_EQ(confetti.size(), 1u);
  EXPECT_EQ(confetti[0].frame, t);

  const double dt = sim->dt() + 1e-6;
  const auto overlay = ofType(*sim, "spawn", "template", "overlay_level");
  ASSERT_EQ(overlay.size(), 1u);
  EXPECT_NEAR(overlay[0].time - victory[0].time, l.overlayDelay, dt);
  const auto scenes = sim->events().ofType("scene");
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_NEAR(scenes[1].time - victory[0].time, l.nextDelay, dt);

  const auto stickers = sim->events().ofType("pref");
  if (!l.sticker) {
    EXPECT_TRUE(stickers.empty()) << "only the last level of a chain gives a sticker";
    return;
  }
  ASSERT_FALSE(stickers.empty());
  EXPECT_EQ(stickers[0].fields.value("key", ""), game::stickers::key(l.sticker));
  EXPECT_EQ(stickers[0].fields.value("value", ""), game::stickers::kNew);
  EXPECT_EQ(stickers[0].frame, t) << "won as the victory sound starts, before the child can leave";
}

// The first level of every chain, and the last one with its sticker.
INSTANTIATE_TEST_SUITE_P(EveryMiniGame, FinishedLevel,
                         ::testing::Values(LevelEnd{"fruit_1", 4, 5, nullptr}, LevelEnd{"fruit_5", 4, 5, "FruitLevel"},
                                           LevelEnd{"Pizza", 3, 4, nullptr}, LevelEnd{"pizza_3", 3, 4, "PizzaLevel"},
                                           LevelEnd{"toys_1", 4, 5, nullptr}, LevelEnd{"toys_3", 4, 5, "ToysLevel"},
                                           LevelEnd{"feeding_1", 4, 5, nullptr},
                                           LevelEnd{"feeding_3", 4, 5, "AnimalEat"}, LevelEnd{"homes_1", 4, 5, nullptr},
                                           LevelEnd{"homes_3", 4, 5, "AnimalHouseLevel"},
                                           LevelEnd{"winter_1", 4, 5, nullptr}, LevelEnd{"winter_3", 4, 5, "Winter"}),
                         [](const auto& p) { return std::string(p.param.scene); });

engine::GameObject* stickerOn(headless::Simulator& sim, const std::string& button) {
  engine::GameObject* b = sim.byName(button);
  if (!b) return nullptr;
  for (engine::GameObject* c : b->children())
    if (c->name() == "sticker") return c;
  return nullptr;
}

// The last level's sticker is won once, pops onto its button with the fanfare at the next
// visit of the chooser, and stays there after a restart and after finishing the chain again.
TEST(Sticker, IsWonOnceAndShownOnItsButtonFromThenOn) {
  auto sim = startAt("winter_3");
  ASSERT_TRUE(sim);
  const std::string key = game::stickers::key("Winter");
  sim->solve();
  sim->waitSeconds(5.5);
  ASSERT_EQ(sim->world().currentScene()->name, "Choose");
  for (const game::Chain& chain : game::kChains) {
    const std::string button = chain.button;
    engine::GameObject* s = stickerOn(*sim, button);
    ASSERT_TRUE(s) << button;
    EXPECT_EQ(s->activeInHierarchy(), button == "Winter") << button;
  }
  EXPECT_EQ(ofType(*sim, "sound", "clip", "sticker_fanfare").size(), 1u);
  EXPECT_EQ(ofType(*sim, "anim", "clip", "sticker won").size(), 1u);
  EXPECT_EQ(sim->prefs().get(key), game::stickers::kShown);
  EXPECT_EQ(ofType(*sim, "pref", "key", key).size(), 2u) << "won, then marked as shown";

  // Kept in the preferences: a new start shows it without a fanfare.
  sim->restart();
  sim->frames(1);
  sim->loadNow("Choose");
  sim->frames(1);
  ASSERT_EQ(sim->world().currentScene()->name, "Choose");
  ASSERT_TRUE(stickerOn(*sim, "Winter"));
  EXPECT_TRUE(stickerOn(*sim, "Winter")->activeInHierarchy());
  EXPECT_FALSE(stickerOn(*sim, "PizzaLevel")->activeInHierarchy());
  EXPECT_EQ(ofType(*sim, "sound", "clip", "sticker_fanfare").size(), 1u);

  // Finishing the chain again gives nothing more.
  sim->loadNow("winter_3");
  sim->frames(1);
  sim->solve();
  sim->waitSeconds(5.5);
  EXPECT_EQ(sim->world().currentScene()->name, "Choose");
  EXPECT_EQ(ofType(*sim, "pref", "key", key).size(), 2u);
  EXPECT_EQ(ofType(*sim, "sound", "clip", "sticker_fanfare").size(), 1u);
  EXPECT_TRUE(stickerOn(*sim, "Winter")->activeInHierarchy());
}

}  // namespace
}  // namespace gametest
