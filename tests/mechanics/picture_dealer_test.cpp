// The picture dealers: every object gets a different picture, and too few pictures never
// make them draw forever.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "play_fixture.h"
#include "test_behaviours.h"

namespace {

// Builds the inside of a JSON array. {"o1", "o2"} becomes "o1", "o2" in quotes with a comma
// between, and an empty list gives empty text, so the caller's brackets then read []. Nothing is
// escaped, so a name must hold no quote or backslash.
std::string quoted(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "\"" : ", \"") + n + "\"";
  return out;
}

// `objects` objects "o1" ... showing "scene", the dealer (first in the file) dealing `pictures` to them.
std::string dealerScene(int objects, const std::vector<std::string>& pictures) {
  std::vector<std::string> names;
  for (int i = 1; i <= objects; ++i) names.push_back("o" + std::to_string(i));
  // TakeList starts with two leftover numbers. The tests expect one entry per object afterwards,
  // so with no objects its length must drop from 2 to 0, which shows that dealing replaces the
  // list.
  std::string s = R"({"objects": [{"name": "dealer", "behaviours": [{"class": "TestDealer", "G_objects": [)" +
                  quoted(names) + R"(], "S_objects": [)" + quoted(pictures) + R"(], "TakeList": [9, 9]}]})";
  // The starting picture "scene" is in none of the lists dealt here, so an object still showing it
  // was given nothing.
  for (const auto& n : names) s += R"(, {"name": ")" + n + R"(", "sprite": {"sprite": "scene"}})";
  return s + "]}";
}

// A game on the dealer's scene, dealt from `seed`.
std::unique_ptr<playtest::Play> dealt(const std::string& scene, std::uint64_t seed = 7) {
  auto g = std::make_unique<playtest::Play>();
  // The seed must be set before start(), which copies it into the simulator's options. start()
  // also runs the first frame, and the tests read the deal straight after it.
  g->seed = seed;
  g->addScene("deal", scene);
  g->start("deal");
  return g;
}

engine::IntList takeList(playtest::Play& g) { return g.get<playtest::TestDealer>("dealer").TakeList; }

// obj() throws for an unknown name, but the sprite is used unchecked, so ask only for objects that
// have one.
std::string shown(playtest::Play& g, const std::string& object) { return g.obj(object).sprite()->sprite; }

}  // namespace

TEST(PictureDealer, AsManyPicturesAsObjectsShowsEachOnce) {
  const std::vector<std::string> pictures{"cat", "cow", "dog", "monkeyKing", "rat", "rabbit"};
  std::set<std::string> deals;
  for (std::uint64_t seed = 1; seed <= 8; ++seed) {
    auto g = dealt(dealerScene(6, pictures), seed);
    const engine::IntList take = takeList(*g);
    // Stops here on a wrong length, because the loop below indexes the list up to 5.
    ASSERT_EQ(take.size(), 6u);
    std::string all;
    std::multiset<std::string> seen;
    for (int i = 0; i < 6; ++i) {
      const std::string s = shown(*g, "o" + std::to_string(i + 1));
      // The numbers count from 1, so 3 stands for pictures[2], "dog". A 0 would turn into a huge
      // index in the next check, hence the assertion first.
      ASSERT_GE(take[static_cast<std::size_t>(i)], 1);
      EXPECT_EQ(s, pictures[static_cast<std::size_t>(take[static_cast<std::size_t>(i)] - 1)])
          << "TakeList names the picture each object got";
      seen.insert(s);
      all += s + " ";
    }
    // A multiset keeps repeats, so one picture shown twice in place of another fails the
    // comparison whatever the order.
    EXPECT_EQ(seen, std::multiset<std::string>(pictures.begin(), pictures.end()));
    deals.insert(all);
  }
  // The seeds are fixed, so this gives the same answer on every run: at least two of the eight
  // orders must differ.
  EXPECT_GT(deals.size(), 1u) << "the deal is random";
}

TEST(PictureDealer, ListsThatDoNotFitEndTheDealing) {
  struct Case {
    const char* what;
    int objects;
    std::vector<std::string> pictures;
    std::size_t dealt;           // objects that receive a picture
    std::size_t takeListLength;  // entries of TakeList after dealing
  };
  // TakeList is as long as the object list even when pictures run out: five objects and two
  // pictures leave two drawn numbers and three zeros.
  const Case cases[] = {
      {"nothing to deal to", 0, {"cat", "dog"}, 0, 0},
      {"more pictures than objects", 2, {"cat", "dog", "cow", "rat"}, 2, 2},
      {"fewer pictures than objects", 5, {"cat", "dog"}, 2, 5},
      {"no pictures at all", 3, {}, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto g = dealt(dealerScene(c.objects, c.pictures));
    const engine::IntList take = takeList(*g);
    EXPECT_EQ(take.size(), c.takeListLength);
    std::set<std::string> given;
    for (int i = 0; i < c.objects; ++i) {
      const std::string s = shown(*g, "o" + std::to_string(i + 1));
      // Pictures go to the objects in list order, so those past the first `dealt` are the ones
      // left out.
      if (static_cast<std::size_t>(i) < c.dealt) {
        EXPECT_NE(s, "scene");
        EXPECT_TRUE(given.insert(s).second) << s << " dealt twice";
      } else {
        EXPECT_EQ(s, "scene") << "an object left over keeps the picture the scene gave it";
        EXPECT_EQ(take[static_cast<std::size_t>(i)], 0);
      }
    }
  }
}

// The object without a sprite stands in the middle, so "o1" proves that dealing began and "o3"
// that it stopped. TakeList must end as two drawn numbers followed by a 0.
TEST(PictureDealer, AnObjectWithoutASpriteRendererEndsTheDealingThere) {
  auto g = dealt(R"({"objects": [{"name": "dealer", "behaviours": [{"class": "TestDealer",
      "G_objects": ["o1", "bare", "o3"], "S_objects": ["bell", "did", "toy"]}]},
    {"name": "o1", "sprite": {"sprite": "scene"}}, {"name": "bare"}, {"name": "o3", "sprite": {"sprite": "scene"}}]})");
  EXPECT_NE(shown(*g, "o1"), "scene");
  EXPECT_EQ(shown(*g, "o3"), "scene");
  const engine::IntList take = takeList(*g);
  ASSERT_EQ(take.size(), 3u);
  EXPECT_NE(take[1], 0) << "the number is drawn before the picture is given";
  EXPECT_EQ(take[2], 0);
}
