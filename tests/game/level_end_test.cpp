// What a finished level adds to its end, over the game's own content: from the frame its
// victory sound starts the pictures cheer and confetti falls, while the overlay and the
// next scene keep their times; every level gives its star on its chooser card, the last
// level of a chain its mini-game's sticker, which the chooser shows from then on.
#include <memory>
#include <set>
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
  const char* chain;    // the chooser button of its chain
  std::size_t level;    // which level of the chain it is: the star it gives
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

  // What the level gives (the chooser marks it as shown later, after the last level).
  const auto given = ofType(*sim, "pref", "value", std::string(game::stickers::kNew));
  ASSERT_EQ(given.size(), l.sticker ? 2u : 1u) << "its star, and the sticker after the last level";
  EXPECT_EQ(given[0].fields.value("key", ""), game::stickers::starKey(l.chain, l.level));
  EXPECT_EQ(given[0].frame, t) << "won as the victory sound starts, before the child can leave";

  if (!l.sticker) {
    for (const auto& e : sim->events().ofType("pref"))
      EXPECT_NE(e.fields.value("key", "").rfind("Sticker.", 0), 0u) << "only the last level of a chain gives a sticker";
    return;
  }
  const auto stickers = ofType(*sim, "pref", "key", game::stickers::key(l.sticker));
  ASSERT_FALSE(stickers.empty());
  EXPECT_EQ(stickers[0].fields.value("key", ""), game::stickers::key(l.sticker));
  EXPECT_EQ(stickers[0].fields.value("value", ""), game::stickers::kNew);
  EXPECT_EQ(stickers[0].frame, t) << "won as the victory sound starts, before the child can leave";
}

// The first level of every chain with its star, and the last one with its star and sticker.
INSTANTIATE_TEST_SUITE_P(EveryMiniGame, FinishedLevel,
                         ::testing::Values(LevelEnd{"fruit_1", 4, 5, nullptr, "FruitLevel", 1},
                                           LevelEnd{"fruit_5", 4, 5, "FruitLevel", "FruitLevel", 5},
                                           LevelEnd{"Pizza", 3, 4, nullptr, "PizzaLevel", 1},
                                           LevelEnd{"pizza_3", 3, 4, "PizzaLevel", "PizzaLevel", 3},
                                           LevelEnd{"toys_1", 4, 5, nullptr, "ToysLevel", 1},
                                           LevelEnd{"toys_3", 4, 5, "ToysLevel", "ToysLevel", 3},
                                           LevelEnd{"feeding_1", 4, 5, nullptr, "AnimalEat", 1},
                                           LevelEnd{"feeding_3", 4, 5, "AnimalEat", "AnimalEat", 3},
                                           LevelEnd{"homes_1", 4, 5, nullptr, "AnimalHouseLevel", 1},
                                           LevelEnd{"homes_3", 4, 5, "AnimalHouseLevel", "AnimalHouseLevel", 3},
                                           LevelEnd{"winter_1", 4, 5, nullptr, "Winter", 1},
                                           LevelEnd{"winter_3", 4, 5, "Winter", "Winter", 3}),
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

namespace stars {

// The star of `level` on the card of `button`, and its filled star and sparkle.
struct Star {
  engine::GameObject* slot = nullptr;
  engine::GameObject* filled = nullptr;
  engine::GameObject* sparkle = nullptr;
};

engine::GameObject* child(engine::GameObject* o, const std::string& name) {
  if (!o) return nullptr;
  for (engine::GameObject* c : o->children())
    if (c->name() == name) return c;
  return nullptr;
}

Star on(headless::Simulator& sim, const std::string& button, std::size_t level) {
  Star s;
  s.slot = child(sim.byName(button), "star_" + std::to_string(level));
  s.filled = child(s.slot, "filled");
  s.sparkle = child(s.slot, "sparkle");
  return s;
}

// Which stars of every card show filled, and which sparkle, as "FruitLevel 1" lines.
struct Seen {
  std::set<std::string> filled, sparkling;
};

Seen look(headless::Simulator& sim) {
  Seen seen;
  for (const game::Chain& chain : game::kChains)
    for (std::size_t level = 1; level <= chain.length(); ++level) {
      const Star s = on(sim, chain.button, level);
      EXPECT_TRUE(s.slot && s.filled && s.sparkle) << chain.button << " has no star " << level;
      if (!s.filled || !s.sparkle) continue;
      const std::string name = std::string(chain.button) + " " + std::to_string(level);
      if (s.filled->activeInHierarchy()) seen.filled.insert(name);
      if (s.sparkle->activeInHierarchy()) seen.sparkling.insert(name);
    }
  return seen;
}

// Plays the scene's level to its end and waits for the next scene.
void finish(headless::Simulator& sim) {
  const std::string scene = sim.world().currentScene()->name;
  ASSERT_GT(sim.solve(), 0) << scene;
  for (int f = 0; f < 1200 && sim.world().currentScene()->name == scene; ++f) sim.frames(1);
  ASSERT_NE(sim.world().currentScene()->name, scene) << "the level ends";
}

void toChooser(headless::Simulator& sim) {
  sim.loadNow("Choose");
  sim.frames(1);
  ASSERT_EQ(sim.world().currentScene()->name, "Choose");
}

std::size_t twinkles(headless::Simulator& sim) { return ofType(sim, "sound", "clip", "poke_twinkle").size(); }
std::size_t pops(headless::Simulator& sim) { return ofType(sim, "anim", "clip", "star won").size(); }

}  // namespace stars

// Each finished level fills its star on the card, in the order played; the chooser shows
// it at its next visit, the new one alone with a sparkle, and the stars stay through a
// restart (the preferences).
TEST(Stars, FillInTheOrderPlayedAndOnlyTheNewOneSparkles) {
  using Lines = std::set<std::string>;
  auto sim = startAt("Choose");
  ASSERT_TRUE(sim);
  EXPECT_EQ(stars::look(*sim).filled, Lines{}) << "a first start has no stars";

  sim->loadNow("fruit_1");
  sim->frames(1);
  stars::finish(*sim);
  stars::toChooser(*sim);
  stars::Seen seen = stars::look(*sim);
  EXPECT_EQ(seen.filled, Lines{"FruitLevel 1"});
  EXPECT_EQ(seen.sparkling, Lines{"FruitLevel 1"});
  EXPECT_EQ(stars::pops(*sim), 1u);
  EXPECT_EQ(stars::twinkles(*sim), 1u);

  // Level 1 again, then level 2: only the second star is new.
  sim->loadNow("fruit_1");
  sim->frames(1);
  stars::finish(*sim);
  ASSERT_EQ(sim->world().currentScene()->name, "fruit_2");
  stars::finish(*sim);
  stars::toChooser(*sim);
  seen = stars::look(*sim);
  EXPECT_EQ(seen.filled, (Lines{"FruitLevel 1", "FruitLevel 2"}));
  EXPECT_EQ(seen.sparkling, Lines{"FruitLevel 2"});
  EXPECT_EQ(stars::pops(*sim), 2u);
  EXPECT_EQ(stars::twinkles(*sim), 2u);

  // Kept in the preferences: a new start shows both, with no sparkle.
  sim->restart();
  sim->frames(1);
  stars::toChooser(*sim);
  seen = stars::look(*sim);
  EXPECT_EQ(seen.filled, (Lines{"FruitLevel 1", "FruitLevel 2"}));
  EXPECT_EQ(seen.sparkling, Lines{});
  EXPECT_EQ(stars::pops(*sim), 2u);
  EXPECT_EQ(stars::twinkles(*sim), 2u);
  EXPECT_EQ(sim->prefs().get(game::stickers::starKey("FruitLevel", 2)), game::stickers::kShown);
}

}  // namespace
}  // namespace gametest
