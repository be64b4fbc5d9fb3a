// The feeding rules: a food is matched by the picture its animal shows at the moment of
// contact, then stops, makes its animal hop, plays its sound and fades out.
#include <gtest/gtest.h>

#include <string>

#include "engine/world.h"
#include "level_checks.h"

using leveltest::behaviourOf;
using leveltest::flagOf;

namespace {

// One row per food rule, so a single test body can run them all. The class and flag names are used
// to look things up at run time, so they must match the scenes' spelling exactly.
struct RuleCase {
  const char* cls;
  const char* animal;  // the picture it matches
  const char* flag;    // the goal flag's name in the scenes
};
constexpr RuleCase kRules[] = {
    {"RightCat", "cat", "rightCat"},     {"RightCow", "cow", "rightcow"},
    {"RightDog", "dog", "rightdog"},     {"RightMonkey", "monkeyKing", "rightmonkey"},
    {"RightMouse", "rat", "rightmouse"}, {"RightRabbit", "rabbit", "raghtrabbit"},
};

// The search resumes after the inserted text, so a replacement that contains `from` is not
// expanded again. `from` must not be empty, or the loop would keep finding a match.
std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

// A food at (0, -3) with `rule`, and the targets given as scene objects.
std::string feedingScene(const std::string& rule, const std::string& targets) {
  // The food object follows TARGETS directly, so non-empty target text has to end with a comma to
  // keep the JSON valid.
  std::string s = R"({"objects": [
    {"name": "snd_munch", "audio": {"clip": "munch"}},
    {"name": "snd_pickup", "audio": {"clip": "pickup"}},
    TARGETS
    {"name": "food", "position": [0, -3], "sprite": {"sprite": "apple", "size": [1.5, 1.5]},
     "collider": {"shape": "circle", "radius": 0.6}, "animation": {"clips": ["renderAnim"]},
     "behaviours": [{"class": "Drag1", "click": "snd_pickup"}, {"class": "RULE", "source": "snd_munch"}]}]})";
  // The targets go in first, so the second pass also covers their text: a target containing RULE
  // in capitals would have it replaced by the class name.
  s = replaceAll(s, "TARGETS", targets);
  return replaceAll(s, "RULE", rule);
}

// Name and picture are separate parameters so that a test can make them disagree. The result ends
// with a comma, as feedingScene needs, which also lets several animals be joined with +.
std::string animal(const std::string& name, const std::string& picture, float x, float y) {
  return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) + ", " + std::to_string(y) +
         R"(], "sprite": {"sprite": ")" + picture +
         R"(", "size": [2, 2]}, "collider": {"shape": "box", "size": [1.6, 1.6], "trigger": true}, "body": {}},)";
}

int soundsOf(enginetest::TestGame& g, const std::string& clip) {
  int n = 0;
  for (const auto& e : g.events.ofType("sound")) n += e.fields["clip"] == clip ? 1 : 0;
  return n;
}

}  // namespace

TEST(FeedingRule, MatchesThePictureTheAnimalShowsNotItsName) {
  for (std::size_t i = 0; i < std::size(kRules); ++i) {
    const RuleCase& r = kRules[i];
    SCOPED_TRACE(r.cls);
    // Taking the next row's animal guarantees a picture this rule must refuse; for the last row,
    // index 5, (5 + 1) % 6 wraps round to "cat".
    const char* other = kRules[(i + 1) % std::size(kRules)].animal;
    // "decoy" bears the rule's animal as its name but shows another animal.
    auto g =
        leveltest::fixtureGame(feedingScene(r.cls, animal(r.animal, other, 4, 0) + animal("pet", r.animal, -4, 0)));
    engine::GameObject* food = g->obj("food");
    engine::GameObject* decoy = g->obj(r.animal);
    engine::GameObject* pet = g->obj("pet");

    leveltest::dragTo(*g, "food", {4, 0});
    engine::Behaviour* rule = behaviourOf(*g, "food", r.cls);
    ASSERT_NE(rule, nullptr);
    EXPECT_FALSE(flagOf(*rule, r.flag));
    EXPECT_NE(behaviourOf(*g, "food", "Drag1"), nullptr) << "a wrong animal leaves the food draggable";
    g->frames(150);
    EXPECT_NEAR(food->position().x, 0, 1e-3) << "released, the food went home";
    EXPECT_NEAR(food->position().y, -3, 1e-3);

    // Held over its animal and moved on: it stops where it touched.
    leveltest::press(*g, {0, -3});
    // The food's circle of radius 0.6 meets the pet's box, 0.8 from centre to side, before the
    // pointer reaches the pet's centre. The pointer stays pressed and moves on, so a food still
    // being dragged would leave `touched`.
    leveltest::moveTo(*g, {0, -3}, {-4, 0});
    ASSERT_TRUE(flagOf(*rule, r.flag));
    const engine::Vec3 touched = food->position();
    leveltest::moveTo(*g, {-4, 0}, {-7, 3});
    leveltest::release(*g, {-7, 3});
    g->frames(60);
    EXPECT_EQ(food->position(), touched);
    EXPECT_EQ(behaviourOf(*g, "food", "Drag1"), nullptr);
    // Gravity switched on is the trace of the hop: the fed pet has it, while the decoy, touched
    // earlier by the same food, must still be at 0.
    EXPECT_EQ(pet->body()->gravityScale, 1.0f);
    EXPECT_EQ(decoy->body()->gravityScale, 0.0f);
    EXPECT_EQ(soundsOf(*g, "munch"), 1);
  }
}

// The pen starts as a cow and the dealer has just one pen and one picture to deal, so it becomes a
// rabbit. The hay carries the cow rule and would match only if the old picture still counted.
TEST(FeedingRule, ADealtPictureIsMatchedUnderItsDealtName) {
  auto g = leveltest::fixtureGame(feedingScene("RightRabbit", R"(
    {"name": "dealer", "behaviours": [{"class": "RandomAnimal", "G_objects": ["pen"], "S_objects": ["rabbit"]}]},
    )" + animal("pen", "cow", 0, 1.5) + R"(
    {"name": "hay", "position": [4, -3], "sprite": {"sprite": "hay", "size": [1.5, 1.5]},
     "collider": {"shape": "circle", "radius": 0.6}, "animation": {"clips": ["renderAnim"]},
     "behaviours": [{"class": "Drag1", "click": "snd_pickup"}, {"class": "RightCow", "source": "snd_munch"}]},)"));
  ASSERT_EQ(g->obj("pen")->sprite()->sprite, "rabbit");
  leveltest::dragTo(*g, "hay", {0, 1.5});
  EXPECT_FALSE(flagOf(*behaviourOf(*g, "hay", "RightCow"), "rightcow")) << "the picture the scene gave is gone";
  // Gives the refused hay time to go home before the food is dragged to the same pen.
  g->frames(150);
  leveltest::dragTo(*g, "food", {0, 1.5});
  EXPECT_TRUE(flagOf(*behaviourOf(*g, "food", "RightRabbit"), "raghtrabbit"));
}

TEST(FeedingRule, AFedFoodPlaysItsClipAndDisappearsAfterASecondKeepingItsFlag) {
  auto g = leveltest::fixtureGame(feedingScene("RightCat", animal("pet", "cat", 0, 1)));
  engine::GameObject* food = g->obj("food");
  engine::Behaviour* rule = behaviourOf(*g, "food", "RightCat");
  leveltest::press(*g, {0, -3});
  // Moves one frame at a time and checks the flag after each, so `matched` is taken in the frame
  // where the match is first seen. With the default 12 steps it could be several frames late. The
  // limit of 60 lets a match that never comes fail at the assertion below.
  for (int f = 0; f < 60 && !flagOf(*rule, "rightCat"); ++f) leveltest::moveTo(*g, food->position().xy(), {0, 1}, 1);
  ASSERT_TRUE(flagOf(*rule, "rightCat"));
  const double matched = g->world().time();
  leveltest::release(*g, {0, 1});
  EXPECT_EQ(food->animation()->current(), "renderAnim");
  while (g->world().time() < matched + 0.95) g->frames(1);
  EXPECT_TRUE(food->sprite()->enabled) << "still shown just before the second is up";
  g->frames(6);
  EXPECT_FALSE(food->sprite()->enabled);
  // Long after the fade only the picture is gone: the object, its rule and its collider remain, so
  // the flag can still be read.
  g->frames(240);
  EXPECT_TRUE(flagOf(*rule, "rightCat"));
  EXPECT_FALSE(food->sprite()->enabled);
  EXPECT_NE(food->collider(), nullptr);
}

// A fed animal hops and lands back on the food it ate: that second touch is no second meal.
TEST(FeedingRule, AnAnimalThatHopsBackOntoItsFoodMunchesOnce) {
  // ground_y equals the pet's starting height, so the hop brings it down onto the food lying
  // there, and the bounce can repeat the contact.
  auto g = leveltest::fixtureGame(feedingScene("RightCat", R"({"name": "pet", "position": [0, 1],
     "sprite": {"sprite": "cat", "size": [2, 2]}, "collider": {"shape": "box", "size": [1.6, 1.6], "trigger": true},
     "body": {"gravity_scale": 0, "ground_y": 1, "launch_speed": 4, "bounce": 0.3}},)"));
  engine::GameObject* pet = g->obj("pet");
  engine::Behaviour* rule = behaviourOf(*g, "food", "RightCat");
  leveltest::dragTo(*g, "food", {0, 1});
  ASSERT_TRUE(flagOf(*rule, "rightCat"));
  // Up and down again, until it rests on its spot.
  bool rose = false, landed = false;
  for (int f = 0; f < 600 && !landed; ++f) {
    g->frames(1);
    rose = rose || pet->position().y > 1.5f;
    // The pet already stands at height 1 before it hops, so height alone would count as a landing
    // at once; `rose` has to come first.
    landed = rose && pet->position().y <= 1.0f + 1e-4f && pet->body()->gravityScale == 1;
  }
  ASSERT_TRUE(rose) << "the fed animal hops";
  g->frames(120);
  EXPECT_EQ(soundsOf(*g, "munch"), 1);
}

TEST(FeedingRule, ContactsThatFeedNobody) {
  struct Case {
    const char* what;
    std::string target;
  };
  // Each case spoils one condition of a match. The last has the right picture and a trigger, and
  // lacks only the body.
  const Case cases[] = {
      {"an animal without a picture",
       R"({"name": "pet", "collider": {"shape": "box", "size": [1.6, 1.6], "trigger": true}, "body": {}},)"},
      {"an animal whose picture is empty", animal("pet", "", 0, 0)},
      {"the picture's name in another case", animal("pet", "Cat", 0, 0)},
      {"the right picture on an animal without a rigid body",
       R"({"name": "pet", "sprite": {"sprite": "cat"}, "collider": {"shape": "box", "size": [1.6, 1.6], "trigger": true}},)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto g = leveltest::fixtureGame(feedingScene("RightCat", c.target));
    // Places the food by hand instead of dragging it. Its centre is 0.5 above the origin, inside a
    // box there that reaches 0.8 up, so the refusal comes from the rule and not from a missed
    // contact.
    g->obj("food")->setPosition({0, 0.5f, 0});
    g->frames(3);
    EXPECT_FALSE(flagOf(*behaviourOf(*g, "food", "RightCat"), "rightCat"));
    EXPECT_NE(behaviourOf(*g, "food", "Drag1"), nullptr);
    EXPECT_EQ(soundsOf(*g, "munch"), 0);
  }
}
