// The toy room: a box catches and counts only toys of its kind, the toy glides to its
// resting place in the box, a box is full from its third toy; the controllers wait for
// all three boxes.
#include <gtest/gtest.h>

#include "apps/common/game_setup.h"
#include "mechanics/drag.h"
#include "mechanics/drag_animation.h"
#include "minigame_fixture.h"
#include "minigames/toys/box_counters.h"
#include "minigames/toys/toy_rules.h"
#include "navigation/chains.h"

namespace minigametest {
namespace {

using engine::Vec2;

// Builds toy rooms in memory, brings toys into boxes by dragging or by setting positions, and
// checks both sides of a catch: the toy loses Drag1 and ToyAnim and glides to its target, while
// the box counts it and sets its flag at the third. The index into kKinds links everything, since
// kBoxAt uses the same order and the test parameters are these indices. The controller tests skip
// the catching: they set the flags of three bare boxes directly and read the recorded events for
// the times of the music, the overlay and the scene change.
struct ToyKind {
  const char* tag;      // on the toy
  const char* rule;     // on the toy
  // Must equal the tag that the kind's rule looks for, because room() puts it on the box.
  const char* box;      // the tag of its own box
  const char* counter;  // on its own box
  // Takes the box, not the toy: the count is kept by the counter behaviour on the box.
  int (*count)(engine::GameObject& box);
  bool (*full)(engine::GameObject& box);
};

// The object must carry a T; neither this nor fullOf checks before dereferencing.
template <class T>
int countOf(engine::GameObject& o) {
  return o.behaviour<T>()->count();
}
template <class T>
bool fullOf(engine::GameObject& o) {
  return o.behaviour<T>()->flag;
}

const ToyKind kKinds[] = {
    {"first", "ToyOne", "basket_orange", "BoxOne", countOf<game::BoxOne>, fullOf<game::BoxOne>},
    {"second", "ToyTwo", "basket_apple", "BoxTwo", countOf<game::BoxTwo>, fullOf<game::BoxTwo>},
    {"third", "ToyThree", "basket_grope", "BoxThree", countOf<game::BoxThree>, fullOf<game::BoxThree>},
};
// Each box is 2.4 wide, which leaves gaps of 2.6 between them, enough for a toy 1 unit across to
// touch one box at a time.
const Vec2 kBoxAt[] = {{-5, -3}, {0, -3}, {5, -3}};

json toy(const ToyKind& k, const std::string& name, Vec2 at, json rule) {
  rule["class"] = k.rule;
  // Fills in only absent keys. A key set to null counts as present and stays null, which is how
  // the cases for a missing sound or moving object are laid out.
  if (!rule.contains("obj")) rule["obj"] = ".";
  if (!rule.contains("rightbasket")) rule["rightbasket"] = "snd_right";
  return {{"name", name},
          {"tag", k.tag},
          {"position", {at.x, at.y}},
          {"collider", {{"shape", "circle"}, {"radius", 0.5}}},
          {"animation", json::object({{"clips", json::array({"ToyAnimation 1"})}})},
          {"behaviours", {{{"class", "Drag1"}, {"click", "snd_click"}}, {{"class", "ToyAnim"}}, rule}}};
}

// Three boxes along the bottom, each with its counter, and the given toys.
json room(json toys) {
  json objects = {soundObject("snd_click", "click"), soundObject("snd_right", "pop")};
  // Boxes are 2 high and centred at y = -3, so their top is at y = -2 and a toy of radius 0.5
  // coming from straight above touches at about y = -1.5.
  for (int i = 0; i < 3; ++i)
    objects.push_back(target(std::string("box_") + kKinds[i].tag, kKinds[i].box, kBoxAt[i], {2.4f, 2},
                             json::array({json::object({{"class", kKinds[i].counter}})})));
  for (auto& t : toys) objects.push_back(std::move(t));
  return objects;
}

engine::GameObject& boxOf(Level& level, const ToyKind& k) { return level.obj(std::string("box_") + k.tag); }

// True only when both behaviours are gone; one of them left makes it false. It is also true for an
// object that never had them, so it tells something only about objects made by toy().
bool frozen(Level& level, const std::string& toyName) {
  return !alive(level.get<game::Drag1>(toyName)) && !alive(level.get<game::ToyAnim>(toyName));
}

class ToyCatch : public ::testing::TestWithParam<int> {};

TEST_P(ToyCatch, OtherBoxesIgnoreItItsOwnBoxTakesItIn) {
  const ToyKind& k = kKinds[GetParam()];
  // Off the box's centre, so that resting here shows the glide aims at `target` and not at the
  // middle of the box.
  const Vec2 spot = kBoxAt[GetParam()] + Vec2{-0.5f, 0.3f};
  Level level(room(json::array({toy(k, "toy", {0, 2}, {{"target", {spot.x, spot.y}}, {"edge", 0}})})));

  std::vector<Vec2> wrong;
  for (int i = 0; i < 3; ++i)
    if (i != GetParam()) wrong.push_back(kBoxAt[i]);
  // The detour over (0, 0) matters for the middle kind: a straight line from (-5, -3) to (5, -3)
  // would pass through its own box, while (0, 0) is 2 units above the box's top.
  level.drag("toy", {wrong[0], {0, 0}, wrong[1]});
  level.frames(200);
  EXPECT_EQ(level.obj("toy").position(), (engine::Vec3{0, 2, 0})) << "back home";
  EXPECT_FALSE(frozen(level, "toy"));
  // Includes the toy's own box, which it has not touched yet.
  for (const ToyKind& other : kKinds) EXPECT_EQ(other.count(boxOf(level, other)), 0) << other.counter;
  EXPECT_EQ(level.soundsFrom("snd_right"), 0);

  // Held down to the end, so the freeze, the count and the sound come from entering the box and
  // not from the release.
  level.drag("toy", {kBoxAt[GetParam()]}, /*release=*/false);
  EXPECT_TRUE(frozen(level, "toy")) << "the box takes it out of the child's hand";
  EXPECT_EQ(k.count(boxOf(level, k)), 1);
  EXPECT_EQ(level.soundsFrom("snd_right"), 1);
  level.movePointer({8, 4});
  // A toy caught at a box is at about y = -1.5 or lower, more than 5 below the pointer, so the
  // limit of 4 separates a caught toy from one still carried.
  EXPECT_GT(distanceTo(level.obj("toy"), {8, 4}), 4.0f) << "no longer follows the held pointer";
  level.releasePointer();
  level.frames(300);
  EXPECT_EQ(level.obj("toy").position(), (engine::Vec3{spot.x, spot.y, 0})) << "edge 0: exactly on its place";
}

INSTANTIATE_TEST_SUITE_P(Kinds, ToyCatch, ::testing::Values(0, 1, 2),
                         [](const auto& p) { return std::string(kKinds[p.param].counter); });

class ToyBox : public ::testing::TestWithParam<int> {};

TEST_P(ToyBox, IsFullFromItsThirdToyAndGoesOnCatching) {
  const ToyKind& k = kKinds[GetParam()];
  const Vec2 box = kBoxAt[GetParam()];
  json toys;
  for (int i = 0; i < 4; ++i)
    toys.push_back(toy(k, "toy_" + std::to_string(i), {-6.0f + 1.5f * static_cast<float>(i), 3},
                       {{"target", {box.x, box.y}}, {"edge", 0.1}}));
  // Compares addresses, which works because the loop runs over kKinds by reference. All toys wait
  // at y = 3, well above the boxes.
  for (const ToyKind& other : kKinds)
    if (&other != &k)
      toys.push_back(toy(other, std::string("other_") + other.tag, {3, 3}, {{"target", {0, 0}}, {"edge", 0.1}}));
  // A plain picture of the box's tag, without drag or animation: still counted.
  toys.push_back(
      {{"name", "plain"}, {"tag", k.tag}, {"position", {7, 3}}, {"collider", {{"shape", "circle"}, {"radius", 0.4}}}});
  Level level(room(toys));
  engine::GameObject& counter = boxOf(level, k);
  // Puts the object at the box's centre and runs a single frame, so the catch and the count must
  // both be done within that frame.
  auto enter = [&](const std::string& name) {
    level.obj(name).setPosition({box.x, box.y, 0});
    level.frames(1);
  };
  for (const ToyKind& other : kKinds)
    if (&other != &k) enter(std::string("other_") + other.tag);
  EXPECT_EQ(k.count(counter), 0) << "other kinds never count";
  // (index + 1) % 3 picks one of the two other kinds; for the last kind it wraps round to the
  // first.
  EXPECT_FALSE(frozen(level, std::string("other_") + kKinds[(GetParam() + 1) % 3].tag));

  enter("toy_0");
  enter("toy_1");
  EXPECT_FALSE(k.full(counter)) << "two toys are not enough";
  enter("toy_2");
  // Exactly 3 after three entries: toys resting in the box are not counted again in later frames.
  EXPECT_EQ(k.count(counter), 3);
  EXPECT_TRUE(k.full(counter));
  enter("toy_3");
  // The count runs on past the third toy, so "full" means three or more.
  EXPECT_EQ(k.count(counter), 4);
  EXPECT_TRUE(frozen(level, "toy_3")) << "a fourth toy is still caught";
  enter("plain");
  EXPECT_EQ(k.count(counter), 5) << "counted without drag behaviour or animation";
}

INSTANTIATE_TEST_SUITE_P(Kinds, ToyBox, ::testing::Values(0, 1, 2),
                         [](const auto& p) { return std::string(kKinds[p.param].counter); });

TEST(Toy, IsCaughtWhenItsWayHomeCrossesItsBox) {
  Level level({soundObject("snd_click", "click"), soundObject("snd_right", "pop"),
               target("box", "basket_apple", {0, 0}, {2, 2}, {{{"class", "BoxTwo"}}}),
               toy(kKinds[1], "toy", {0, 3.5f}, {{"target", {0.3f, -0.2f}}, {"edge", 0}})});
  // Leads round the box at a distance: the box reaches 1 unit from the origin, the toy adds 0.5,
  // and the path stays at x = 4 or y = 3.5 and -3.5. From (0, -3.5) the way home to (0, 3.5) goes
  // through the box.
  level.drag("toy", {{4, 3.5f}, {4, -3.5f}, {0, -3.5f}});
  EXPECT_FALSE(frozen(level, "toy")) << "not caught while carried around the box";
  level.frames(300);
  EXPECT_TRUE(frozen(level, "toy"));
  EXPECT_EQ(level.get<game::BoxTwo>("box")->count(), 1);
  EXPECT_EQ(level.obj("toy").position(), (engine::Vec3{0.3f, -0.2f, 0}));
}

struct StayCase {
  const char* name;
  // Only what differs from a normal toy; the test and toy() add the rest.
  json rule;
  int rightSounds;
};

class ToyThatDoesNotGlide : public ::testing::TestWithParam<StayCase> {};

// A missing sound or moving object, or a toy caught already within `edge` of its place:
// it is frozen and counted, and stays where it entered the box.
TEST_P(ToyThatDoesNotGlide, IsFrozenAndCountedWhereItEntered) {
  const StayCase& c = GetParam();
  json rule = c.rule;
  // Lies below the box's centre, away from where the toy comes in, so any glide would change its
  // position.
  rule["target"] = {0, -3.4};
  if (!rule.contains("edge")) rule["edge"] = 0;
  Level level(room(json::array({toy(kKinds[1], "toy", {0, 2}, rule)})));
  level.drag("toy", {kBoxAt[1]});
  const engine::Vec3 caughtAt = level.obj("toy").position();
  // Twelve steps from y = 2 to y = -3 are about 0.42 each, so the first touch is found between
  // about -1.5 and -1.92. A toy still carried would have reached -3.
  EXPECT_GT(caughtAt.y, -2.5f) << "caught at the box's edge";
  level.frames(120);
  EXPECT_TRUE(frozen(level, "toy"));
  EXPECT_EQ(level.get<game::BoxTwo>("box_second")->count(), 1);
  EXPECT_EQ(level.obj("toy").position(), caughtAt);
  // Tells the cases apart: a missing `obj` stops the glide but not the sound.
  EXPECT_EQ(level.soundsFrom("snd_right"), c.rightSounds);
}

// With edge 5 the toy is caught less than 2 from its target, already near enough, so it has no way
// to go.
INSTANTIATE_TEST_SUITE_P(Cases, ToyThatDoesNotGlide,
                         ::testing::Values(StayCase{"NoSound", {{"rightbasket", nullptr}}, 0},
                                           StayCase{"NoMovingObject", {{"obj", nullptr}}, 1},
                                           StayCase{"AlreadyWithinEdge", {{"edge", 5.0}}, 1}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ToyRules, OfferTheFieldsTheScenesLayOut) {
  engine::Registry registry;
  game::registerGame(registry);
  // The names are matched exactly and in order. The controller's field is spelled EndScene with a
  // capital, unlike endScene in the pizza controllers.
  const std::pair<const char*, std::vector<std::string>> expected[] = {
      {"ToyOne", {"obj", "target", "rightbasket", "edge"}},
      {"ToyTwo", {"obj", "target", "rightbasket", "edge"}},
      {"ToyThree", {"obj", "target", "rightbasket", "edge"}},
      {"BoxOne", {"rightOne"}},
      {"BoxTwo", {"rightTwo"}},
      {"BoxThree", {"rightThree"}},
      {"WinRoom", {"EndScene"}},
  };
  for (const auto& [cls, fields] : expected) {
    const engine::ClassInfo* info = registry.find(cls);
    ASSERT_NE(info, nullptr) << cls;
    std::vector<std::string> names;
    for (const auto& f : info->fields) names.push_back(f.name);
    EXPECT_EQ(names, fields) << cls;
  }
}

// A controller and the level of its chain that it ends.
struct ControllerCase {
  const char* cls;
  std::size_t level;
};

// The controller's scene: the three boxes below it; its victory music on its own object,
// or, when `musicOnChild`, only on a child (which it must not take for its own).
json roomWith(const char* cls, bool musicOnChild) {
  // The capital-letter words are replaced below by their lengths of 5, 10 and 11 characters. The
  // boxes have no colliders, since the tests set their flags directly.
  std::string scene = R"([
    {"name": "room", "audio": {"clip": "victory"},
     "behaviours": [{"class": "CLASS", "EndScene": "prefab:overlay"} SELF_MUSIC], "children": [
      {"name": "b1", "behaviours": [{"class": "BoxOne"}]},
      {"name": "b2", "behaviours": [{"class": "BoxTwo"}]},
      {"name": "b3", "behaviours": [{"class": "BoxThree"}]},
      {"name": "music", "audio": {"clip": "victory"} CHILD_MUSIC}]}])";
  // Starts with a comma to follow the controller in its array; the child's variant cuts off the
  // first two characters because it opens an array of its own.
  const std::string music = R"(, {"class": "WinMusic", "enabled": false, "sourse": "."})";
  scene.replace(scene.find("CLASS"), 5, cls);
  scene.replace(scene.find("SELF_MUSIC"), 10, musicOnChild ? "" : music);
  scene.replace(scene.find("CHILD_MUSIC"), 11, musicOnChild ? R"(, "behaviours": [)" + music.substr(2) + "]" : "");
  return json::parse(scene);
}

class ToyRoomController : public ::testing::TestWithParam<ControllerCase> {};

TEST_P(ToyRoomController, CompletesWhenAllThreeBoxesAreFull) {
  const ControllerCase& c = GetParam();
  Level level(roomWith(c.cls, false));
  level.get<game::BoxOne>("b1")->flag = true;
  level.get<game::BoxTwo>("b2")->flag = true;
  // Ten seconds with one box missing, twice the time a finished room needs to move on.
  level.frames(600);
  EXPECT_TRUE(level.events("sound").empty()) << "two full boxes: the level goes on";
  EXPECT_TRUE(level.events("spawn").empty());

  level.get<game::BoxThree>("b3")->flag = true;
  level.frames(1);
  // Taken right after the frame that first sees all three flags; the music must carry exactly this
  // time.
  const double completed = level.world().time();
  level.frames(400);
  const Completion done = completionOf(level.allEvents(), "victory", "overlay");
  EXPECT_DOUBLE_EQ(done.victory, completed);
  EXPECT_EQ(level.soundsFrom("room"), 1) << "the music on the controller's own object";
  EXPECT_NEAR(done.overlay - completed, 4.0, kFrame + 1e-6);
  // The flags stay set for all 400 frames, yet the overlay may be spawned only once.
  EXPECT_EQ(done.overlays, 1);
  EXPECT_NEAR(done.next - completed, 5.0, 2 * kFrame + 1e-6);
  EXPECT_EQ(done.nextScene, game::exitOf("ToysLevel", c.level).next.name);
}

// All three boxes are full, so only the place of WinMusic differs from the completing scene: it
// sits on a child of the controller's object.
TEST_P(ToyRoomController, NeverCompletesWithoutMusicOnItsOwnObject) {
  Level level(roomWith(GetParam().cls, true));
  level.get<game::BoxOne>("b1")->flag = true;
  level.get<game::BoxTwo>("b2")->flag = true;
  level.get<game::BoxThree>("b3")->flag = true;
  level.frames(600);
  EXPECT_TRUE(level.events("sound").empty());
  EXPECT_TRUE(level.events("spawn").empty());
  // The count stays at one, the same as for a level that nobody has finished.
  EXPECT_EQ(level.events("scene").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Chain, ToyRoomController,
                         ::testing::Values(ControllerCase{"WinRoom", 1}, ControllerCase{"WinRoom1", 2},
                                           ControllerCase{"WinRoom2", 3}),
                         [](const auto& p) { return std::string(p.param.cls); });

}  // namespace
}  // namespace minigametest
