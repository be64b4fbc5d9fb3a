// A wrong drop gets a gentle answer in every mini-game: let go on a target that does not
// take it, a picture makes that target shake its head and the soft "not this one" sound
// play, and goes home as before. Let go elsewhere, or caught, it gets no such answer.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "content_fixture.h"
#include "journey.h"
#include "mechanics/catch_query.h"

namespace gametest {
namespace {

using Pick = std::function<engine::GameObject*(engine::World&)>;

Pick named(std::string name) {
  return [name](engine::World& world) -> engine::GameObject* {
    for (engine::GameObject* o : world.objects())
      if (o->name() == name) return o;
    return nullptr;
  };
}

// A feeding target: the animals are dealt at random, so it is chosen by what it shows.
Pick animalShowing(std::string sprite, bool shows) {
  return [sprite, shows](engine::World& world) -> engine::GameObject* {
    for (engine::GameObject* o : world.objects())
      if (o->name().rfind("animal_", 0) == 0 && o->sprite() && (o->sprite()->sprite == sprite) == shows) return o;
    return nullptr;
  };
}

struct DropCase {
  std::string scene;
  std::string picture;
  Pick wrong;  // a target that does not take the picture
  Pick right;  // the one that does
};
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.scene << ": " << c.picture; }

const DropCase kCases[] = {
    {"fruit_1", "orange_1", named("basket_apple"), named("basket_orange")},
    {"toys_1", "teddy_bear_1", named("box_car"), named("box_teddy_bear")},
    {"Pizza", "tomato", named("place_three"), named("place_one")},
    {"feeding_1", "food_fish", animalShowing("cat", false), animalShowing("cat", true)},
    // The cow is there for no food: it shakes its head all the same.
    {"feeding_2", "food_banana", animalShowing("cow", true), animalShowing("monkeyKing", true)},
    {"homes_1", "ant", named("home_honey_pot"), named("home_mountain")},
    {"winter_1", "bell", named("slot_boots"), named("slot_bell")},
};

// Drags the picture from where it stands to `to` and lets go there.
void dropAt(headless::Simulator& sim, engine::GameObject& picture, engine::Vec2 to) {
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

int count(headless::Simulator& sim, const std::string& type, const std::string& key, const std::string& value) {
  int n = 0;
  for (const auto& e : sim.events().events) n += e.type == type && e.fields.value(key, "") == value;
  return n;
}

class EveryMiniGame : public ::testing::TestWithParam<DropCase> {};

TEST_P(EveryMiniGame, AWrongDropShakesTheTargetSoftlyAndThePictureGoesHome) {
  const DropCase& c = GetParam();
  const auto* content = gameContent();
  ASSERT_TRUE(content);
  Player player(*content, 4, c.scene);
  headless::Simulator& sim = player.sim();
  sim.frames(2);
  engine::GameObject* picture = named(c.picture)(sim.world());
  engine::GameObject* wrong = c.wrong(sim.world());
  engine::GameObject* right = c.right(sim.world());
  ASSERT_TRUE(picture && wrong && right);
  const engine::Vec2 home = picture->position().xy();

  // Let go near where it stood, on no target: no answer.
  dropAt(sim, *picture, home + engine::Vec2{0.3f, 0.2f});
  sim.frames(30);
  EXPECT_EQ(count(sim, "sound", "clip", "not_this_one"), 0);
  EXPECT_EQ(count(sim, "anim", "clip", "head shake"), 0);

  dropAt(sim, *picture, wrong->position().xy());
  const long long dropFrame = sim.world().frame();
  EXPECT_EQ(count(sim, "sound", "clip", "not_this_one"), 1) << "one soft sound";
  int shakes = 0;
  for (const auto& e : sim.events().ofType("anim"))
    if (e.fields.value("clip", "") == "head shake") {
      EXPECT_EQ(e.frame, dropFrame) << "the answer comes in the frame of the drop";
      shakes += e.fields.value("object", "") == wrong->name();
    }
  EXPECT_EQ(shakes, 1) << wrong->name() << " shakes its head";
  sim.waitSeconds(4);
  EXPECT_TRUE(game::canBeMoved(*picture)) << "the picture is not caught";
  EXPECT_LT(engine::distance(picture->position().xy(), home), 1e-3f) << "it went home";

  // The right target catches it, with no soft answer.
  dropAt(sim, *picture, right->position().xy());
  sim.frames(10);
  EXPECT_FALSE(game::canBeMoved(*picture));
  EXPECT_EQ(count(sim, "sound", "clip", "not_this_one"), 1);
}

INSTANTIATE_TEST_SUITE_P(MiniGames, EveryMiniGame, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DropCase>& p) { return p.param.scene; });

}  // namespace
}  // namespace gametest
