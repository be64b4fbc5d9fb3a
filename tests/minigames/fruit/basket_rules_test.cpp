// The fruit rules: a fruit is caught by the basket of its kind only, taken out of the
// child's hand, and glides into the basket; anywhere else it goes home.
#include "minigames/fruit/basket_rules.h"

#include <gtest/gtest.h>

#include "apps/common/game_setup.h"
#include "mechanics/drag.h"
#include "mechanics/fruit_companions.h"
#include "minigame_fixture.h"

namespace minigametest {
namespace {

using engine::Vec2;

// Ties a kind of fruit to its rule class. fruit() builds the scene object from the first four
// strings; basket stays on the test side, where it tells which target should take the fruit in.
struct FruitKind {
  const char* rule;
  const char* companion;
  const char* moverField;
  const char* tag;
  const char* basket;  // the tag of its own basket
};

const FruitKind kOrange{"Basket1", "FruitOne", "fruitOrange", "first", "basket_orange"};
const FruitKind kApple{"Basket2", "FruitTwo", "fruitTwo", "second", "basket_apple"};
const FruitKind kGrapes{"Basket3", "FruitThree", "fruitThree", "third", "basket_grope"};

// This array and kBasketAt are parallel: index i names and places the same basket. orchard() and
// basketOf() walk them with a fixed bound of 3, so another basket means a new entry in both and a
// new bound.
const char* const kBasketTags[] = {"basket_orange", "basket_apple", "basket_grope"};
const Vec2 kBasketAt[] = {{-4, -3}, {0, -3}, {4, -3}};
const Vec2 kHome{0, 2};

json fruit(const FruitKind& k, const std::string& name, Vec2 at, json rule) {
  rule["class"] = k.rule;
  // contains() is also true for a key whose value is null. A test that passes nullptr therefore
  // keeps its missing reference instead of getting the default.
  if (!rule.contains(k.moverField)) rule[k.moverField] = ".";
  if (!rule.contains("rightbasket")) rule["rightbasket"] = "snd_right";
  return {{"name", name},
          {"tag", k.tag},
          {"position", {at.x, at.y}},
          {"collider", {{"shape", "circle"}, {"radius", 0.5}}},
          {"animation", {{"clips", {"Animation fruit start", "Animation fruit"}}}},
          {"behaviours", {{{"class", "Drag"}, {"click", "snd_click"}}, {{"class", k.companion}}, rule}}};
}

// Three baskets along the bottom and one fruit above them.
json orchard(const FruitKind& k, json rule) {
  json objects = {soundObject("snd_click", "click"), soundObject("snd_right", "chime")};
  // The baskets are 2 wide and centred at x = -4, 0 and 4, which leaves 2 clear units between
  // neighbours. A fruit of radius 0.5 is 1 across and cannot touch two of them at once.
  for (int i = 0; i < 3; ++i) objects.push_back(target(kBasketTags[i], kBasketTags[i], kBasketAt[i], {2, 2}));
  objects.push_back(fruit(k, "fruit", kHome, std::move(rule)));
  return objects;
}

Vec2 basketOf(const std::string& tag) {
  for (int i = 0; i < 3; ++i)
    if (tag == kBasketTags[i]) return kBasketAt[i];
  return {};
}

engine::Behaviour* dragOf(Level& level) { return level.get<game::Drag>("fruit"); }
// Looks the companion up as game::ReturnHome, whatever class the fruit's kind names, so one helper
// serves all three kinds.
engine::Behaviour* companionOf(Level& level) { return level.obj("fruit").behaviour<game::ReturnHome>(); }

struct CatchCase {
  FruitKind kind;
  float edge;
};

class FruitCatch : public ::testing::TestWithParam<CatchCase> {};

TEST_P(FruitCatch, WrongBasketsLetItGoHomeItsOwnBasketTakesItIn) {
  const auto& [kind, edge] = GetParam();
  // Off the basket's centre on purpose, so that gliding to target can be told from stopping in the
  // middle. For the orange this is (-4, -3) + (0.5, 0.4) = (-3.5, -2.6).
  const Vec2 spot = basketOf(kind.basket) + Vec2{0.5f, 0.4f};
  Level level(orchard(kind, {{"target", {spot.x, spot.y}}, {"edge", edge}}));

  std::vector<Vec2> wrong;
  for (const char* tag : kBasketTags)
    if (std::string(tag) != kind.basket) wrong.push_back(basketOf(tag));
  // The detour through (0, 0) keeps the fruit out of its own basket. For the apple the wrong
  // baskets lie at x = -4 and x = 4, and a straight line between them would cross the apple basket
  // at (0, -3).
  level.drag("fruit", {wrong[0], {0, 0}, wrong[1]});
  level.frames(200);
  EXPECT_EQ(level.obj("fruit").position(), (engine::Vec3{kHome.x, kHome.y, 0})) << "back home";
  EXPECT_TRUE(alive(dragOf(level)));
  EXPECT_TRUE(alive(companionOf(level)));
  EXPECT_EQ(level.soundsFrom("snd_right"), 0);

  // The pointer stays down here, so the loss of the drag behaviour can only come from the catch
  // and not from letting go.
  level.drag("fruit", {basketOf(kind.basket)}, /*release=*/false);
  EXPECT_FALSE(alive(dragOf(level))) << "taken out of the child's hand";
  EXPECT_FALSE(alive(companionOf(level)));
  EXPECT_EQ(level.soundsFrom("snd_right"), 1);
  level.movePointer({7, 4});
  // A fruit still in the hand would be right under the pointer. The nearest spot, (4.5, -2.6) for
  // the grapes, is about 7 units away, so the limit of 4 leaves ample room for a glide in
  // progress.
  EXPECT_GT(distanceTo(level.obj("fruit"), {7, 4}), 4.0f) << "no longer follows the held pointer";
  level.releasePointer();
  level.frames(300);

  const float d = distanceTo(level.obj("fruit"), spot);
  if (edge == 0) {
    EXPECT_EQ(level.obj("fruit").position(), (engine::Vec3{spot.x, spot.y, 0}));
  } else {
    EXPECT_LE(d, edge);
    // The last step may carry the fruit past the edge distance by one frame's travel, taken here
    // at one unit per second. With edge 0.5 it must rest between 0.5 - kFrame and 0.5 from the
    // spot; 1e-4 absorbs float rounding.
    EXPECT_GT(d, edge - static_cast<float>(kFrame) - 1e-4f) << "stops as soon as it is within edge";
  }
  EXPECT_EQ(level.soundsFrom("snd_right"), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FruitCatch,
                         ::testing::Values(CatchCase{kOrange, 0.5f}, CatchCase{kApple, 0.0f},
                                           CatchCase{kGrapes, 0.3f}));

class FruitOnItsWayHome : public ::testing::TestWithParam<FruitKind> {};

TEST_P(FruitOnItsWayHome, IsCaughtWhenItsPathCrossesItsBasket) {
  const FruitKind& kind = GetParam();
  Level level({soundObject("snd_click", "click"), soundObject("snd_right", "chime"),
               target("basket", kind.basket, {0, 0}, {2, 2}),
               fruit(kind, "fruit", {0, 3.5f}, {{"target", {0, 0}}, {"edge", 0}})});
  // At x = 4 the fruit's side is 2.5 units clear of the basket, which ends at x = 1. Released at
  // (0, -3.5), it has its home straight above at (0, 3.5), so the way back runs through the basket
  // at the origin with no pointer down.
  level.drag("fruit", {{4, 3.5f}, {4, -3.5f}, {0, -3.5f}});
  EXPECT_TRUE(alive(dragOf(level))) << "not caught while carried around the basket";
  level.frames(300);
  EXPECT_FALSE(alive(dragOf(level)));
  EXPECT_EQ(level.obj("fruit").position(), (engine::Vec3{0, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, FruitOnItsWayHome, ::testing::Values(kOrange, kApple, kGrapes));

struct MissingCase {
  const char* name;
  json rule;
  int rightSounds;
  const char* warning;
};

class FruitWithMissingReference : public ::testing::TestWithParam<MissingCase> {};

TEST_P(FruitWithMissingReference, IsFrozenWhereItEnteredTheBasket) {
  const MissingCase& c = GetParam();
  json rule = c.rule;
  // Inside the basket but away from the point of entry, so a glide that did start would show as a
  // changed position.
  rule["target"] = {-4, -2.5};
  Level level(orchard(kOrange, rule));
  level.drag("fruit", {basketOf("basket_orange")});
  const engine::Vec3 caughtAt = level.obj("fruit").position();
  EXPECT_GT(caughtAt.y, -3.0f) << "stopped at the basket's edge, not carried to its centre";
  level.frames(120);
  EXPECT_FALSE(alive(dragOf(level)));
  EXPECT_FALSE(alive(companionOf(level)));
  EXPECT_EQ(level.obj("fruit").position(), caughtAt) << "neither glides nor goes home";
  EXPECT_EQ(level.soundsFrom("snd_right"), c.rightSounds);
  ASSERT_FALSE(level.warnings().empty());
  EXPECT_NE(level.warnings().front().find(c.warning), std::string::npos) << level.warnings().front();
}

// The two cases pin the order of the catch: with no sound object nothing is heard, while with no
// object to move the sound has already played once before the rule stops.
INSTANTIATE_TEST_SUITE_P(Steps, FruitWithMissingReference,
                         ::testing::Values(MissingCase{"NoSound", {{"rightbasket", nullptr}}, 0, "rightbasket"},
                                           MissingCase{"NoMovingObject", {{"fruitOrange", nullptr}}, 1, "fruitOrange"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Basket4, BringsEveryOrangeOntoTheSameSpotAndHoldsItThere) {
  const Vec2 spot{0.45f, -3.2f};
  json objects = {soundObject("snd_click", "click"), soundObject("snd_right", "chime"),
                  target("basket", "basket_orange", {0.45f, -3.4f}, {2.6f, 2.0f})};
  // The rule gets no target and an edge of 3, yet the test wants the oranges exactly on spot. This
  // pins that Basket4 brings them to a place of its own and does not stop short by edge.
  for (int i = 0; i < 3; ++i)
    objects.push_back(fruit({"Basket4", "FruitOne", "fruitOrange", "first", "basket_orange"},
                            "orange_" + std::to_string(i), {-4.0f + 4.0f * static_cast<float>(i), 2}, {{"edge", 3.0}}));
  Level level(objects);
  for (int i = 0; i < 3; ++i) level.drag("orange_" + std::to_string(i), {{0.45f, -3.4f}});
  level.frames(300);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(level.obj("orange_" + std::to_string(i)).position(), (engine::Vec3{spot.x, spot.y, 0})) << i;

  // Half a unit above the spot and still within the basket, whose top is at -2.4. Coming back
  // shows that the rule goes on working after the fruit has arrived.
  level.obj("orange_1").setPosition({0.45f, -2.7f, 0});
  level.frames(60);
  EXPECT_EQ(level.obj("orange_1").position(), (engine::Vec3{spot.x, spot.y, 0})) << "held on its spot";
}

TEST(FruitRules, OfferTheFieldsTheScenesLayOut) {
  engine::Registry registry;
  game::registerGame(registry);
  const std::pair<const char*, std::vector<std::string>> expected[] = {
      {"Basket1", {"fruitOrange", "target", "rightbasket", "edge"}},
      {"Basket2", {"fruitTwo", "target", "rightbasket", "edge"}},
      {"Basket3", {"fruitThree", "target", "rightbasket", "edge"}},
      {"Basket4", {"fruitOrange", "rightbasket", "edge"}},
      {"one", {"rightOne"}},
      {"two", {"rightTwo"}},
      {"three", {"rightThree"}},
      {"Win", {"EndScene"}},
      {"Win4", {"EndScene"}},
  };
  for (const auto& [cls, fields] : expected) {
    const engine::ClassInfo* info = registry.find(cls);
    ASSERT_NE(info, nullptr) << cls;
    std::vector<std::string> names;
    for (const auto& f : info->fields) names.push_back(f.name);
    // Compares whole vectors, so an added, missing, renamed or reordered field fails the test.
    EXPECT_EQ(names, fields) << cls;
  }
}

}  // namespace
}  // namespace minigametest
