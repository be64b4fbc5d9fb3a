// The home rules: a home accepts every animal with its tag, whatever else the animal
// carries, and nothing else.
#include <gtest/gtest.h>

#include <string>

#include "level_checks.h"

using leveltest::behaviourOf;
using leveltest::flagOf;

namespace {

struct HomeCase {
  const char* cls;
  const char* tag;
  const char* flag;
  const char* clip;  // the clip the accepted animal plays
};
// Other tests rely on the order: each row takes its stranger from the next row, and rows 1 and 2
// are picked by index to cover both clips. The class is spelled "Squrrel" but its tag and flag are
// not, so none can be derived from another for all rows.
constexpr HomeCase kHomes[] = {
    {"Ant", "Ant", "ant", "renderAnim"},
    {"Bee", "Bee", "bee", "renderAnim"},
    {"Fish", "Fish", "fish", "swim"},
    {"Fox", "Fox", "fox", "renderAnim"},
    {"Squrrel", "Squirrel", "squirrel", "renderAnim"},
    {"Toad", "Toad", "toad", "renderAnim"},
};

std::string lower(std::string s) {
  // The cast to unsigned char is needed because tolower is undefined for negative char values.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// An animal at (x, y) with `tag`; `anim` false leaves out its animation player.
std::string animal(const std::string& name, const std::string& tag, float x, float y, bool anim = true) {
  // The text begins with a comma, so it can only follow another object in the list. The default
  // clip is "swim", so seeing "renderAnim" later shows that the home changed it.
  return R"(, {"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": [)" + std::to_string(x) + ", " +
         std::to_string(y) + R"(], "sprite": {"sprite": "ant", "size": [1.5, 1.5]},
         "collider": {"shape": "circle", "radius": 0.6},)" +
         (anim ? R"( "animation": {"clips": ["renderAnim", "swim"], "default": "swim"},)" : "") +
         R"( "behaviours": [{"class": "Drag1", "click": "snd_pickup"}]})";
}

// A home of class `cls` at (0, 2), and the animals.
std::string homeScene(const std::string& cls, const std::string& animals) {
  // The home's collider reaches from y = 1.15 to 2.85. An animal of radius 0.6 coming from below
  // therefore touches it once its centre passes about y = 0.55, well clear of the starting points
  // at y = -3.
  return R"({"objects": [{"name": "snd_chime", "audio": {"clip": "chime"}}, {"name": "snd_pickup", "audio": {"clip": "pickup"}},
    {"name": "home", "position": [0, 2], "sprite": {"sprite": "tree", "size": [2, 2]},
     "collider": {"shape": "box", "size": [1.7, 1.7], "trigger": true},
     "behaviours": [{"class": ")" +
         cls + R"(", "source": "snd_chime"}]})" + animals + "]}";
}

// Counts the home's sound only; the pickup sound of a drag has another clip.
int chimes(enginetest::TestGame& g) {
  int n = 0;
  for (const auto& e : g.events.ofType("sound")) n += e.fields["clip"] == "chime" ? 1 : 0;
  return n;
}

}  // namespace

TEST(HomeRule, AcceptsOnlyTheAnimalsOfItsTag) {
  for (std::size_t i = 0; i < std::size(kHomes); ++i) {
    const HomeCase& h = kHomes[i];
    SCOPED_TRACE(h.cls);
    // The next row's tag, wrapping round at the end, so Toad gets an Ant as its stranger.
    const char* otherTag = kHomes[(i + 1) % std::size(kHomes)].tag;
    auto g =
        leveltest::fixtureGame(homeScene(h.cls, animal("guest", h.tag, 0, -3) + animal("stranger", otherTag, 4, -3) +
                                                    animal("lowercase", lower(h.tag), -4, -3)));
    engine::Behaviour* home = behaviourOf(*g, "home", h.cls);
    ASSERT_NE(home, nullptr);
    // The refusals come first, while the flag is still false; after the guest has moved in, a
    // wrong acceptance would not show in it.
    for (const char* wrong : {"stranger", "lowercase"}) {
      const engine::Vec2 start = g->obj(wrong)->position().xy();
      leveltest::dragTo(*g, wrong, {0, 2});
      // 150 frames are 2.5 s, time for the refused animal to glide back to its start.
      g->frames(150);
      EXPECT_FALSE(flagOf(*home, h.flag)) << wrong;
      EXPECT_NE(behaviourOf(*g, wrong, "Drag1"), nullptr) << wrong;
      EXPECT_NEAR(engine::distance(g->obj(wrong)->position().xy(), start), 0, 1e-3) << wrong << " went back";
    }
    EXPECT_EQ(chimes(*g), 0);

    // Accepted while still held: it stays where it touched the home.
    engine::GameObject* guest = g->obj("guest");
    // Pressed and moved by hand instead of with dragTo, so that the flag can be read before the
    // release.
    leveltest::press(*g, {0, -3});
    leveltest::moveTo(*g, {0, -3}, {0, 2});
    ASSERT_TRUE(flagOf(*home, h.flag));
    const engine::Vec3 touched = guest->position();
    // The pointer travels on to (-6, 4) after the acceptance; an animal still tied to it would
    // follow and fail the exact comparison below.
    leveltest::moveTo(*g, {0, 2}, {-6, 4});
    leveltest::release(*g, {-6, 4});
    g->frames(60);
    EXPECT_EQ(guest->position(), touched);
    EXPECT_EQ(behaviourOf(*g, "guest", "Drag1"), nullptr);
    EXPECT_EQ(guest->animation()->current(), h.clip);
    // One chime, although the animal has stayed in contact with the home for many frames.
    EXPECT_EQ(chimes(*g), 1);
  }
}

TEST(HomeRule, AnAnimalWithoutAnAnimationPlayerStillCounts) {
  // One home for each clip name. For both, the class, the tag and the capitalised flag are the
  // same word, so `cls` serves for all three.
  for (const char* cls : {"Ant", "Fish"}) {
    SCOPED_TRACE(cls);
    auto g = leveltest::fixtureGame(homeScene(cls, animal("guest", cls, 0, -3, false)));
    leveltest::dragTo(*g, "guest", {0, 2});
    EXPECT_TRUE(flagOf(*behaviourOf(*g, "home", cls), lower(cls)));
    EXPECT_EQ(behaviourOf(*g, "guest", "Drag1"), nullptr) << "it loses its drag behaviour all the same";
    // The flag and the loss of the drag behaviour come before the clip, and the sound after it, so
    // a missing player cuts off only the last two steps.
    EXPECT_EQ(chimes(*g), 0) << "the clip and then the sound are skipped";
  }
}

// The flag is already true when the second animal arrives, so this shows that a home does not
// close after its first guest: both lose their drag behaviour, and each one chimes.
TEST(HomeRule, ASecondAnimalOfTheSameTagMovesInToo) {
  for (const HomeCase& h : {kHomes[1], kHomes[2]}) {
    SCOPED_TRACE(h.cls);
    auto g = leveltest::fixtureGame(homeScene(h.cls, animal("first", h.tag, -3, -3) + animal("second", h.tag, 3, -3)));
    leveltest::dragTo(*g, "first", {0, 2});
    leveltest::dragTo(*g, "second", {0, 2});
    EXPECT_TRUE(flagOf(*behaviourOf(*g, "home", h.cls), h.flag));
    for (const char* a : {"first", "second"}) {
      EXPECT_EQ(behaviourOf(*g, a, "Drag1"), nullptr) << a;
      EXPECT_EQ(g->obj(a)->animation()->current(), h.clip) << a;
    }
    EXPECT_EQ(chimes(*g), 2);
  }
}

TEST(HomeRule, AnAnimalGlidingBackOverItsHomeIsAcceptedThere) {
  auto g = leveltest::fixtureGame(homeScene("Fox", animal("fox", "Fox", 0, -3)));
  // Around the home to a point beyond it; released, the way back crosses the home.
  leveltest::press(*g, {0, -3});
  // With the animal's radius added, the home is touched only within 1.45 of x = 0 and between
  // about y = 0.55 and 3.45. The legs along y = -3, x = 5 and y = 6 all stay outside that.
  leveltest::moveTo(*g, {0, -3}, {5, -3});
  leveltest::moveTo(*g, {5, -3}, {5, 6});
  leveltest::moveTo(*g, {5, 6}, {0, 6});
  ASSERT_FALSE(flagOf(*behaviourOf(*g, "home", "Fox"), "fox"));
  leveltest::release(*g, {0, 6});
  // Four seconds, enough for the glide to reach the home.
  g->frames(240);
  EXPECT_TRUE(flagOf(*behaviourOf(*g, "home", "Fox"), "fox"));
  const engine::Vec2 at = g->obj("fox")->position().xy();
  // The way back runs straight down x = 0, so a home that catches the animal leaves x unchanged
  // and y far above the start at -3.
  EXPECT_NEAR(at.x, 0, 1e-3);
  EXPECT_GT(at.y, 1.0f) << "it stays at the home, not at its starting point";
}
