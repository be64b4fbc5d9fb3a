// The demonstration hand on the game's own levels: left alone, every level shows a hint
// soon, on its first visit of a run and on a later one; the hint is always right (its
// picture dragged to its target is caught there); a touch puts it away in the same frame;
// and it never moves a picture or sets a goal flag.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "content_fixture.h"
#include "journey.h"
#include "mechanics/catch_query.h"
#include "mechanics/hint_hand.h"
#include "mechanics/level_goal.h"

namespace gametest {
namespace {

constexpr double kHintWithin = 7.0;
constexpr std::uint64_t kSeeds[] = {1, 2, 7};

struct Hint {
  engine::GameObject* picture = nullptr;
  engine::GameObject* target = nullptr;
  engine::Vec2 from, to;
  double time = 0;
};

engine::Vec2 vec2(const nlohmann::json& v) { return {v.at(0).get<float>(), v.at(1).get<float>()}; }

// The object of that name standing at `at` (names can repeat).
engine::GameObject* objectAt(engine::World& world, const std::string& name, engine::Vec2 at) {
  for (engine::GameObject* o : world.objects())
    if (o->name() == name && engine::distance(o->position().xy(), at) < 1e-3f) return o;
  return nullptr;
}

// Runs frames until a hint starts, at most `seconds`; the hint, or nullopt.
std::optional<Hint> waitForHint(headless::Simulator& sim, double seconds) {
  const std::size_t seen = sim.events().ofType("hint").size();
  const double start = sim.world().time();
  while (sim.world().time() - start < seconds) {
    sim.frames(1);
    const auto hints = sim.events().ofType("hint");
    if (hints.size() == seen) continue;
    const auto& e = hints.back();
    Hint h;
    h.from = vec2(e.fields.at("from"));
    h.to = vec2(e.fields.at("to"));
    h.picture = objectAt(sim.world(), e.fields.at("picture").get<std::string>(), h.from);
    h.target = objectAt(sim.world(), e.fields.at("target").get<std::string>(), h.to);
    h.time = sim.world().time() - start;
    return h;
  }
  return std::nullopt;
}

game::HintHand* hintHand(engine::World& world) {
  for (engine::GameObject* o : world.objects())
    if (auto* h = o->behaviour<game::HintHand>()) return h;
  return nullptr;
}

// How many of the hand and its copy are drawn this frame.
int hintItemsDrawn(engine::World& world) {
  const game::HintHand* hand = hintHand(world);
  int n = 0;
  for (engine::ObjectRef r : {hand->hand, hand->ghost})
    for (const engine::DrawItem& d : world.drawList().items)
      n += d.kind == engine::DrawItem::Kind::Sprite && d.sprite == &world.find(r)->sprite()->sprite;
  return n;
}

std::vector<std::string> levelNames() {
  std::vector<std::string> out;
  if (const auto* content = gameContent())
    for (const engine::SceneDef* s : gameprobe::levels(*content->catalogue)) out.push_back(s->name);
  return out;
}

class EveryLevel : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryLevel, LeftAloneShowsARightMoveOnEveryVisitAndATouchStopsIt) {
  const auto* content = gameContent();
  ASSERT_TRUE(content);
  for (std::uint64_t seed : kSeeds) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Player player(*content, seed, GetParam());
    headless::Simulator& sim = player.sim();
    const auto first = waitForHint(sim, kHintWithin);
    ASSERT_TRUE(first) << "no hint on the first visit";
    EXPECT_LT(first->time, 2.0) << "a first visit shows its hint at once";
    // A later visit of the run waits for the quiet time, and still comes within 7 s.
    sim.loadNow(GetParam());
    const auto hint = waitForHint(sim, kHintWithin);
    ASSERT_TRUE(hint) << "no hint on a later visit";
    EXPECT_GT(hint->time, 5.0) << "a later visit waits for the quiet time";
    ASSERT_TRUE(hint->picture && hint->target) << "the hint names objects of the scene at its positions";
    ASSERT_TRUE(game::canBeMoved(*hint->picture));

    sim.frames(40);  // the hand is on its way
    ASSERT_GT(hintItemsDrawn(sim.world()), 0) << "the hand shows";
    sim.press(hint->from);
    sim.frames(1);
    EXPECT_EQ(hintItemsDrawn(sim.world()), 0) << "a touch puts the hand away in its own frame";
    EXPECT_FALSE(hintHand(sim.world())->showing());

    // Done as shown, the move catches the picture.
    for (int i = 1; i <= 12; ++i) {
      sim.move(hint->from + (hint->to - hint->from) * (static_cast<float>(i) / 12));
      sim.frames(1);
    }
    sim.release();
    sim.frames(2);
    EXPECT_FALSE(game::canBeMoved(*hint->picture))
        << hint->picture->name() << " dragged to " << hint->target->name() << " was not caught";
  }
}

TEST_P(EveryLevel, TheCopyTravelsFromThePictureToItsTargetAndNothingElseMovesOrChanges) {
  const auto* content = gameContent();
  ASSERT_TRUE(content);
  Player player(*content, 3, GetParam());
  headless::Simulator& sim = player.sim();
  // What a hint could change: where the pictures stand, whether they can move, the goals.
  const auto state = [&] {
    std::vector<std::string> out;
    for (engine::GameObject* o : sim.world().objects()) {
      if (game::isPicture(*o)) {
        const engine::Vec3 p = o->position();
        out.push_back(o->name() + " " + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) +
                      (game::canBeMoved(*o) ? " movable" : " caught"));
      }
      for (const auto& b : o->behaviours())
        if (const auto* goal = dynamic_cast<const game::LevelGoal*>(b.get()))
          out.push_back(o->name() + " goal " + (goal->goalMet() ? "met" : "open"));
    }
    return out;
  };
  const auto hint = waitForHint(sim, kHintWithin);
  ASSERT_TRUE(hint && hint->picture);
  const auto before = state();
  game::HintHand* hand = hintHand(sim.world());
  ASSERT_TRUE(hand && hand->showing());
  engine::GameObject* ghost = sim.world().find(hand->ghost);
  ASSERT_TRUE(ghost && ghost->sprite());
  // Where the see-through copy is seen: at the picture first, at the target last.
  std::vector<engine::Vec2> seen;
  int frames = 0;
  while (hand->showing() && frames < 600) {
    sim.frames(1);
    ++frames;
    ASSERT_EQ(state(), before) << "after " << frames << " frames of the hint";
    if (ghost->sprite()->enabled) {
      EXPECT_EQ(ghost->sprite()->sprite, hint->picture->sprite()->sprite) << "a copy of the picture";
      seen.push_back(ghost->position().xy());
    }
  }
  EXPECT_FALSE(hand->showing()) << "the hint ends by itself";
  EXPECT_GT(frames, 60);
  ASSERT_FALSE(seen.empty());
  EXPECT_LT(engine::distance(seen.front(), hint->from), 0.05f);
  EXPECT_LT(engine::distance(seen.back(), hint->to), 0.05f);
}

// Drags the picture from where it stands to `to` and lets go.
void dragTo(headless::Simulator& sim, engine::GameObject& picture, engine::Vec2 to) {
  const engine::Vec2 from = picture.position().xy();
  sim.press(from);
  sim.frames(1);
  for (int i = 1; i <= 10; ++i) {
    sim.move(from + (to - from) * (static_cast<float>(i) / 10));
    sim.frames(1);
  }
  sim.release();
  sim.frames(1);
}

engine::GameObject* named(engine::World& world, const std::string& name) {
  for (engine::GameObject* o : world.objects())
    if (o->name() == name) return o;
  return nullptr;
}

TEST(HintHand, WaitsQuietSecondsFromTheLastCatchAndForAFingerToLift) {
  const auto* content = gameContent();
  ASSERT_TRUE(content);
  Player player(*content, 1, "fruit_1");
  headless::Simulator& sim = player.sim();
  sim.frames(1);
  engine::GameObject* orange = named(sim.world(), "orange_1");
  engine::GameObject* basket = named(sim.world(), "basket_orange");
  ASSERT_TRUE(orange && basket);
  // A child who catches a picture before the first visit's quick hint needs none: the
  // next hint comes 6 s after the catch.
  dragTo(sim, *orange, basket->position().xy());
  ASSERT_FALSE(game::canBeMoved(*orange));
  const auto afterCatch = waitForHint(sim, kHintWithin);
  ASSERT_TRUE(afterCatch);
  EXPECT_NEAR(afterCatch->time, 6.0, 0.1);

  // The next one comes 6 s after that hint ended, with the next picture.
  const auto next = waitForHint(sim, 12);
  ASSERT_TRUE(next);
  game::HintHand* hand = hintHand(sim.world());
  const double length =
      hand->reachSeconds + hand->pressSeconds + hand->carrySeconds + hand->liftSeconds + hand->fadeSeconds;
  EXPECT_NEAR(next->time, length + 6.0, 0.1);
  EXPECT_NE(next->picture, afterCatch->picture) << "hints take the pictures in turn";

  // A finger held down when the next hint is due keeps it back until the finger lifts.
  sim.waitSeconds(length + 1);
  sim.press({0, 4.8f});
  EXPECT_FALSE(waitForHint(sim, 7.0)) << "no hint while a finger is down";
  sim.release();
  EXPECT_TRUE(waitForHint(sim, 0.1)) << "the hint comes as the finger lifts";
}

TEST(HintHand, ShowsNothingOnceTheLevelIsWon) {
  const auto* content = gameContent();
  ASSERT_TRUE(content);
  Player player(*content, 1, "Pizza");
  headless::Simulator& sim = player.sim();
  sim.frames(1);
  game::HintHand* hand = hintHand(sim.world());
  ASSERT_TRUE(hand);
  hand->idleSeconds = 0.5f;  // shorter than the wait for the next level
  ASSERT_GT(sim.solve(), 0);
  sim.frames(1);
  ASSERT_TRUE(game::LevelRules(sim.world()).finished());
  const std::size_t hints = sim.events().ofType("hint").size();
  const std::string scene = sim.world().currentScene()->name;
  sim.waitSeconds(2.5);
  ASSERT_EQ(sim.world().currentScene()->name, scene) << "still in the won level";
  EXPECT_EQ(sim.events().ofType("hint").size(), hints);
}

// The home button pressed just before the first hint is due: the scene is being left,
// and no hint starts during the fade to the menu.
TEST(HintHand, NoneStartsOnceTheChildLeavesTheLevel) {
  const auto* content = gameContent();
  ASSERT_TRUE(content);
  Player player(*content, 1, "fruit_1");
  headless::Simulator& sim = player.sim();
  sim.frames(1);
  game::HintHand* hand = hintHand(sim.world());
  engine::GameObject* home = named(sim.world(), "home");
  ASSERT_TRUE(hand && home);
  const double entered = sim.world().time();
  while (sim.world().time() < entered + hand->firstDelay - 0.3) sim.frames(1);
  const std::size_t hints = sim.events().ofType("hint").size();
  sim.press(home->position().xy());
  sim.frames(1);
  sim.release();
  for (int f = 0; f < 600 && sim.world().currentScene()->name == "fruit_1"; ++f) sim.frames(1);
  ASSERT_EQ(sim.world().currentScene()->name, "MainMenu");
  EXPECT_EQ(sim.events().ofType("hint").size(), hints);
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevel, ::testing::ValuesIn(levelNames()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

}  // namespace
}  // namespace gametest
