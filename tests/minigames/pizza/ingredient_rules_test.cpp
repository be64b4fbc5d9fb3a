// The pizza rules: an ingredient is caught by its own place only, sounds its placing
// music, sets its flag and slides onto the place (PizzaFour: slowly, and only when caught
// nearer than edge); and the pizza controllers, which wait for all four flags.
#include "minigames/pizza/ingredient_rules.h"

#include <gtest/gtest.h>

#include "apps/common/game_setup.h"
#include "mechanics/drag.h"
#include "minigame_fixture.h"
#include "navigation/chains.h"

namespace minigametest {
namespace {

using engine::Vec2;

// Builds small kitchens in memory, brings toppings to their places by dragging or by setting
// positions, and checks what a catch leaves behind: the win flag, the removed Drag1, the placing
// sound and the final position. The order of kAll holds the helpers together, since kitchen,
// indexOf and the tests pair kAll[i] with kPlaceAt[i]. Time passes only as frames are stepped, so
// a wait is a number of frames. The controller tests involve no catching: they set win directly on
// four bare ingredients and read the recorded events for the times of the sound, the overlay and
// the scene change.
struct Ingredient {
  // The class name as the scene JSON spells it. It also names test cases, so it has to be unique
  // within a suite and free of spaces and punctuation.
  const char* rule;
  const char* place;  // the tag of its place
  // Reads the flag through the concrete class, so a test can treat the four kinds alike.
  bool (*win)(engine::GameObject&);
};

// The object must carry a T: the behaviour is dereferenced without a check.
template <class T>
bool winOf(engine::GameObject& o) {
  return o.behaviour<T>()->win;
}

const Ingredient kOne{"PizzaOne", "one", winOf<game::PizzaOne>};
const Ingredient kTwo{"PizzaTwo", "two", winOf<game::PizzaTwo>};
const Ingredient kThree{"PizzaThree", "three", winOf<game::PizzaThree>};
const Ingredient kFour{"PizzaFour", "four", winOf<game::PizzaFour>};
// Holds pointers because kinds are told apart by address, as in `&k == &kFour`. The order must
// match kPlaceAt: entry 2 is PizzaThree, whose place is at (2, -3).
const Ingredient* const kAll[] = {&kOne, &kTwo, &kThree, &kFour};

// The trigger radius of 0.6 and a topping's radius of 0.5 make the two overlap once their centres
// are less than 1.1 apart. The distances chosen in the tests rest on this reach.
json place(const std::string& tag, Vec2 at) {
  return {{"name", "place_" + tag},
          {"tag", tag},
          {"position", {at.x, at.y}},
          {"collider", {{"shape", "circle"}, {"radius", 0.6}, {"trigger", true}}}};
}

// An ingredient with its rule; its own WinMusic unless `ownMusic` is false.
json ingredient(const Ingredient& k, const std::string& name, Vec2 at, float edge, bool ownMusic = true,
                json obj = ".") {
  // A nullptr passed as `obj` is written as an explicit null, which is how a test lays out a
  // missing reference; leaving the argument out gives ".".
  json behaviours = {{{"class", "Drag1"}, {"click", "snd_click"}}, {{"class", k.rule}, {"obj", obj}, {"edge", edge}}};
  if (ownMusic) behaviours.push_back({{"class", "WinMusic"}, {"enabled", false}, {"sourse", "snd_place"}});
  return {{"name", name},
          {"position", {at.x, at.y}},
          {"collider", {{"shape", "circle"}, {"radius", 0.5}}},
          {"behaviours", behaviours}};
}

// Neighbours are 4 apart, well beyond the reach of 1.1, so a topping on one place touches no
// other.
const Vec2 kPlaceAt[] = {{-6, -3}, {-2, -3}, {2, -3}, {6, -3}};

// The four places along the bottom and the given ingredients.
json kitchen(json ingredients) {
  json objects = {soundObject("snd_click", "click"), soundObject("snd_place", "pop")};
  for (int i = 0; i < 4; ++i) objects.push_back(place(kAll[i]->place, kPlaceAt[i]));
  // `ingredients` is the function's own copy, so its elements can be moved out.
  for (auto& o : ingredients) objects.push_back(std::move(o));
  return objects;
}

// Compares addresses, so a copy of a kind gives -1. The caller uses the result as an index into
// kPlaceAt without checking it.
int indexOf(const Ingredient& k) {
  for (int i = 0; i < 4; ++i)
    if (kAll[i] == &k) return i;
  return -1;
}

struct CatchCase {
  const Ingredient* kind;
  float edge;
};

class IngredientCatch : public ::testing::TestWithParam<CatchCase> {};

TEST_P(IngredientCatch, OtherPlacesIgnoreItItsOwnPlaceTakesIt) {
  const Ingredient& k = *GetParam().kind;
  const float edge = GetParam().edge;
  const Vec2 own = kPlaceAt[indexOf(k)];
  // json::array keeps the single ingredient a list of one, which kitchen then iterates.
  Level level(kitchen(json::array({ingredient(k, "topping", {0, 2}, edge)})));

  std::vector<Vec2> wrong;
  for (int i = 0; i < 4; ++i)
    if (kAll[i] != &k && wrong.size() < 2) wrong.push_back(kPlaceAt[i]);
  // Moves between places at y = 0, 3 units above them. For PizzaTwo the wrong places are at x = -6
  // and x = 2, and a straight line between them would run over its own place at x = -2.
  level.drag("topping", {{wrong[0].x, 0}, wrong[0], {wrong[0].x, 0}, {wrong[1].x, 0}, wrong[1]});
  level.frames(200);
  EXPECT_EQ(level.obj("topping").position(), (engine::Vec3{0, 2, 0})) << "back home";
  EXPECT_TRUE(alive(level.get<game::Drag1>("topping")));
  EXPECT_FALSE(k.win(level.obj("topping")));
  EXPECT_EQ(level.soundsFrom("snd_place"), 0);

  // The pointer stays down, so the removal of Drag1 and the sound must come from the catch and not
  // from letting go.
  level.drag("topping", {own}, /*release=*/false);
  EXPECT_FALSE(alive(level.get<game::Drag1>("topping"))) << "taken out of the child's hand";
  EXPECT_TRUE(k.win(level.obj("topping")));
  EXPECT_EQ(level.soundsFrom("snd_place"), 1);
  level.movePointer({8, 4});
  // Even the nearest place, PizzaFour's at (6, -3), is about 7.3 from (8, 4), so a topping left
  // near its place passes with room to spare, while one that follows the pointer ends close to it.
  EXPECT_GT(distanceTo(level.obj("topping"), {8, 4}), 4.0f) << "no longer follows the held pointer";
  level.releasePointer();
  level.frames(300);
  const float d = distanceTo(level.obj("topping"), own);
  // Two cases end exactly on the place: edge 0, and PizzaFour, for which edge decides whether it
  // slides at all and not where it stops.
  if (edge == 0 || &k == &kFour) {
    EXPECT_EQ(level.obj("topping").position(), (engine::Vec3{own.x, own.y, 0})) << "on its place";
  } else {
    EXPECT_LE(d, edge);
    // The last step starts outside edge and is 5/60, about 0.083, long. With edge 0.5 the topping
    // therefore rests between about 0.417 and 0.5 from its place; 1e-4 allows for rounding.
    EXPECT_GT(d, edge - 5 * static_cast<float>(kFrame) - 1e-4f) << "stops as soon as it is within edge";
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, IngredientCatch,
                         ::testing::Values(CatchCase{&kOne, 0.5f}, CatchCase{&kTwo, 0.0f}, CatchCase{&kThree, 0.3f},
                                           CatchCase{&kFour, 2.0f}),
                         [](const auto& p) { return std::string(p.param.kind->rule); });

// A PizzaFour ingredient caught 1 unit from its place.
struct NearCase {
  float edge;
  bool slides;
};

class PizzaFourCaughtNearby : public ::testing::TestWithParam<NearCase> {};

TEST_P(PizzaFourCaughtNearby, SlidesOnAndFollowsOnlyWhenNearerThanEdge) {
  const auto [edge, slides] = GetParam();
  // The topping starts 5 units away, out of reach, and is then set 1 unit from the place, inside
  // the reach of 1.1, so the touch happens in a frame the test controls.
  Level level({soundObject("snd_click", "click"), soundObject("snd_place", "pop"), place("four", {0, 0}),
               ingredient(kFour, "olive", {5, 0}, edge)});
  level.obj("olive").setPosition({1, 0, 0});
  level.frames(1);
  EXPECT_TRUE(kFour.win(level.obj("olive"))) << "caught in every case";
  // At 1/60 per frame the slide over 1 unit takes about 60 frames, so 120 leave a margin.
  level.frames(120);
  if (!slides) {
    EXPECT_EQ(level.obj("olive").position(), (engine::Vec3{1, 0, 0})) << "stays where it touched";
    return;
  }
  EXPECT_EQ(level.obj("olive").position(), (engine::Vec3{0, 0, 0}));
  // The place moves by 0.5 after the topping has arrived. Following it takes about 30 of the 60
  // frames and shows that the rule keeps reading the place's current position.
  level.obj("place_four").setPosition({0.3f, 0.4f, 0});
  level.frames(60);
  EXPECT_EQ(level.obj("olive").position(), (engine::Vec3{0.3f, 0.4f, 0})) << "held on its place";
}

// The middle case is the boundary: caught at distance 1 with edge 1, the topping stays, so the
// comparison is strict.
INSTANTIATE_TEST_SUITE_P(Edges, PizzaFourCaughtNearby,
                         ::testing::Values(NearCase{2.0f, true}, NearCase{1.0f, false}, NearCase{0.5f, false}));

// The glide step is the frame time of the catching frame times 5 (1 for PizzaFour), and
// stays so whatever the later frames.
struct StepCase {
  const Ingredient* kind;
  float step;
};

class IngredientGlideStep : public ::testing::TestWithParam<StepCase> {};

// With a catching frame of 0.02 s, PizzaOne steps 0.1: two passes lead from 1 to 0.8, three more
// to 0.5. The later frames last 1/60 s, so a step sampled anew would end at 0.55 instead. PizzaOne
// needs edge 0 so as not to stop early, PizzaFour an edge above 1 so as to slide at all.
TEST_P(IngredientGlideStep, IsSampledOnceInTheCatchingFrame) {
  const auto [kind, step] = GetParam();
  Level level({soundObject("snd_click", "click"), soundObject("snd_place", "pop"), place(kind->place, {0, 0}),
               ingredient(*kind, "topping", {5, 0}, kind == &kFour ? 5.0f : 0.0f)});
  level.obj("topping").setPosition({1, 0, 0});
  level.frames(1, 0.02);
  EXPECT_NEAR(level.obj("topping").position().x, 1 - 2 * step, 1e-5) << "a pass at once and one at the frame's end";
  level.frames(3);
  EXPECT_NEAR(level.obj("topping").position().x, 1 - 5 * step, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Rules, IngredientGlideStep, ::testing::Values(StepCase{&kOne, 0.1f}, StepCase{&kFour, 0.02f}),
                         [](const auto& p) { return std::string(p.param.kind->rule); });

TEST(Ingredient, IsCaughtWhenItsWayHomeCrossesItsPlace) {
  Level level({soundObject("snd_click", "click"), soundObject("snd_place", "pop"), place("two", {0, 0}),
               ingredient(kTwo, "topping", {0, 3.5f}, 0)});
  // The path keeps at least 3.5 from the place at the origin. Released at (0, -3.5) with its home
  // at (0, 3.5), the topping has the place in the middle of its way back.
  level.drag("topping", {{4, 3.5f}, {4, -3.5f}, {0, -3.5f}});
  EXPECT_TRUE(alive(level.get<game::Drag1>("topping"))) << "not caught while carried around its place";
  level.frames(300);
  EXPECT_FALSE(alive(level.get<game::Drag1>("topping")));
  EXPECT_TRUE(kTwo.win(level.obj("topping")));
  EXPECT_EQ(level.obj("topping").position(), (engine::Vec3{0, 0, 0}));
}

struct MusicCase {
  const char* name;
  // True puts one WinMusic on the parent of all toppings, false one on each topping.
  bool shared;
  int sounds;
};

class PlacingMusic : public ::testing::TestWithParam<MusicCase> {};

TEST_P(PlacingMusic, SoundsOncePerWinMusic) {
  const MusicCase& c = GetParam();
  // Starts as null; the first push_back turns it into an array.
  json toppings;
  for (int i = 0; i < 4; ++i)
    toppings.push_back(ingredient(*kAll[i], std::string("topping_") + kAll[i]->place,
                                  {-6.0f + 4.0f * static_cast<float>(i), 3}, 0.1f, !c.shared));
  json group = {{"name", "toppings"}, {"children", toppings}};
  if (c.shared) group["behaviours"] = json::array({json::object({{"class", "WinMusic"}, {"enabled", false}, {"sourse", "snd_place"}})});
  Level level(kitchen(json::array({group})));
  for (int i = 0; i < 4; ++i) {
    level.obj(std::string("topping_") + kAll[i]->place).setPosition({kPlaceAt[i].x, kPlaceAt[i].y, 0});
    level.frames(30);
    // The flag is expected in both layouts: sharing the music changes how often it sounds, not
    // whether a topping is caught.
    EXPECT_TRUE(kAll[i]->win(level.obj(std::string("topping_") + kAll[i]->place))) << kAll[i]->rule;
  }
  EXPECT_EQ(level.soundsFrom("snd_place"), c.sounds);
}

INSTANTIATE_TEST_SUITE_P(Layouts, PlacingMusic,
                         ::testing::Values(MusicCase{"SharedOnTheirGroup", true, 1}, MusicCase{"EachItsOwn", false, 4}),
                         [](const auto& p) { return std::string(p.param.name); });

struct MissingCase {
  const char* name;
  bool music;
  json obj;
  // Whether Drag1 is gone afterwards, which shows how far the catch got: without WinMusic the
  // topping has already lost its drag, without `obj` it still has it.
  bool frozen;
};

class IngredientWithMissingReference : public ::testing::TestWithParam<MissingCase> {};

TEST_P(IngredientWithMissingReference, SetsNoFlagAndDoesNotGlide) {
  const MissingCase& c = GetParam();
  Level level({soundObject("snd_click", "click"), soundObject("snd_place", "pop"), place("one", {0, 0}),
               ingredient(kOne, "topping", {5, 0}, 0, c.music, c.obj)});
  // Within the reach of 1.1, so the place is touched and only the missing reference can hold the
  // rule back.
  level.obj("topping").setPosition({1, 0, 0});
  level.frames(120);
  EXPECT_FALSE(kOne.win(level.obj("topping"))) << "the level can never be completed";
  EXPECT_EQ(level.obj("topping").position(), (engine::Vec3{1, 0, 0}));
  EXPECT_EQ(alive(level.get<game::Drag1>("topping")), !c.frozen);
  EXPECT_EQ(level.soundsFrom("snd_place"), 0);
}

INSTANTIATE_TEST_SUITE_P(Steps, IngredientWithMissingReference,
                         ::testing::Values(MissingCase{"NoWinMusic", false, ".", true},
                                           MissingCase{"NoObject", true, nullptr, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(PizzaRules, OfferTheFieldsTheScenesLayOut) {
  engine::Registry registry;
  game::registerGame(registry);
  for (const char* cls : {"PizzaOne", "PizzaTwo", "PizzaThree", "PizzaFour"}) {
    const engine::ClassInfo* info = registry.find(cls);
    // Stops here on an unregistered class, since `info` is dereferenced next.
    ASSERT_NE(info, nullptr) << cls;
    std::vector<std::string> names;
    for (const auto& f : info->fields) names.push_back(f.name);
    // Compares whole lists, so an added, renamed or reordered field fails too. The controllers
    // below only need to have endScene.
    EXPECT_EQ(names, (std::vector<std::string>{"win", "obj", "edge"})) << cls;
  }
  for (const char* cls : {"WinPizza", "WinPizza1", "WinPizza2"}) {
    ASSERT_NE(registry.find(cls), nullptr) << cls;
    EXPECT_NE(registry.find(cls)->field("endScene"), nullptr) << cls;
  }
}

// A controller and the level of its chain that it ends.
struct ControllerCase {
  const char* cls;
  std::size_t level;
};

// The controller's scene: the four rules below it; its ChildrenSound on its own object,
// or, when `soundOnChild`, only on a child (which it must not take for its own).
json pizzaWith(const char* cls, bool soundOnChild) {
  // The capital-letter words are placeholders, replaced below by their exact lengths of 5, 10 and
  // 11 characters. Both "pizza" and "cheer" have the victory clip, so a test can tell which object
  // played it.
  std::string scene = R"([
    {"name": "pizza", "audio": {"clip": "victory"},
     "behaviours": [{"class": "CLASS", "endScene": "prefab:overlay"} SELF_SOUND], "children": [
      {"name": "p1", "behaviours": [{"class": "PizzaOne"}]},
      {"name": "p2", "behaviours": [{"class": "PizzaTwo"}]},
      {"name": "p3", "behaviours": [{"class": "PizzaThree"}]},
      {"name": "p4", "behaviours": [{"class": "PizzaFour"}]},
      {"name": "cheer", "audio": {"clip": "victory"} CHILD_SOUND}]}])";
  // Begins with a comma so that it can follow the controller in its behaviours array.
  const std::string sound = R"(, {"class": "ChildrenSound", "enabled": false, "source": "."})";
  scene.replace(scene.find("CLASS"), 5, cls);
  scene.replace(scene.find("SELF_SOUND"), 10, soundOnChild ? "" : sound);
  // substr(2) drops the leading comma and space, because here the behaviour is the first entry of
  // a new array.
  scene.replace(scene.find("CHILD_SOUND"), 11, soundOnChild ? R"(, "behaviours": [)" + sound.substr(2) + "]" : "");
  return json::parse(scene);
}

class PizzaController : public ::testing::TestWithParam<ControllerCase> {};

TEST_P(PizzaController, CompletesWithAllFourIngredientsAfterThreeAndFourSeconds) {
  const ControllerCase& c = GetParam();
  Level level(pizzaWith(c.cls, false));
  level.get<game::PizzaOne>("p1")->win = true;
  level.get<game::PizzaTwo>("p2")->win = true;
  level.get<game::PizzaFour>("p4")->win = true;
  // Ten seconds, far longer than the four a completed level needs, so a controller content with
  // three flags would show itself.
  level.frames(600);
  EXPECT_TRUE(level.events("sound").empty()) << "three of four: the level goes on";
  EXPECT_TRUE(level.events("spawn").empty());

  level.get<game::PizzaThree>("p3")->win = true;
  level.frames(1);
  // The flag was set before this frame, so the victory sound must carry the time of this very
  // frame.
  const double completed = level.world().time();
  level.frames(400);
  const Completion done = completionOf(level.allEvents(), "victory", "overlay");
  EXPECT_DOUBLE_EQ(done.victory, completed);
  EXPECT_EQ(level.soundsFrom("pizza"), 1) << "the sound on the controller's own object";
  EXPECT_NEAR(done.overlay - completed, 3.0, kFrame + 1e-6);
  EXPECT_EQ(done.overlays, 1);
  // Allows two frames where the overlay gets one, as the scene change comes after a second wait.
  EXPECT_NEAR(done.next - completed, 4.0, 2 * kFrame + 1e-6);
  EXPECT_EQ(done.nextScene, game::exitOf("PizzaLevel", c.level).next.name);
}

TEST_P(PizzaController, NeverCompletesWithoutChildrenSoundOnItsOwnObject) {
  Level level(pizzaWith(GetParam().cls, true));
  level.get<game::PizzaOne>("p1")->win = true;
  level.get<game::PizzaTwo>("p2")->win = true;
  level.get<game::PizzaThree>("p3")->win = true;
  level.get<game::PizzaFour>("p4")->win = true;
  level.frames(600);
  EXPECT_TRUE(level.events("sound").empty());
  EXPECT_TRUE(level.events("spawn").empty());
  // One scene event is expected although nothing completes; a second would mean that the level was
  // left.
  EXPECT_EQ(level.events("scene").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Chain, PizzaController,
                         ::testing::Values(ControllerCase{"WinPizza", 1}, ControllerCase{"WinPizza1", 2},
                                           ControllerCase{"WinPizza2", 3}),
                         [](const auto& p) { return std::string(p.param.cls); });

}  // namespace
}  // namespace minigametest
