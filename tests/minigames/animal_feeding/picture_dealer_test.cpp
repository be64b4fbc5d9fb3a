// The picture dealers (RandomAnimal and RandomChristmas deal the same way): every object
// gets a different picture, and too few pictures never make them draw forever.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/registry.h"
#include "level_checks.h"

namespace {

constexpr const char* kDealers[] = {"RandomAnimal", "RandomChristmas"};

// Joins the names for the inside of a JSON array: cat and dog become "cat", "dog", and an empty
// list gives nothing, which leaves a valid [].
std::string quoted(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "\"" : ", \"") + n + "\"";
  return out;
}

// `objects` objects "o1" ... showing "scene", the dealer (first in the file) dealing `pictures` to them.
std::string dealerScene(const std::string& dealer, int objects, const std::vector<std::string>& pictures) {
  std::vector<std::string> names;
  for (int i = 1; i <= objects; ++i) names.push_back("o" + std::to_string(i));
  // TakeList starts with two leftover 9s, so a dealer that did not reset it would be noticed: with
  // no objects, for example, the tests expect length 0.
  std::string s = R"({"objects": [{"name": "dealer", "behaviours": [{"class": ")" + dealer + R"(", "G_objects": [)" +
                  quoted(names) + R"(], "S_objects": [)" + quoted(pictures) + R"(], "TakeList": [9, 9]}]})";
  for (const auto& n : names) s += R"(, {"name": ")" + n + R"(", "sprite": {"sprite": "scene"}})";
  return s + "]}";
}

// Returns a copy, so the result does not depend on the game staying alive. The scene must hold an
// object called "dealer" with this class on it.
engine::IntList takeList(enginetest::TestGame& g, const std::string& dealer) {
  engine::Behaviour* b = leveltest::behaviourOf(g, "dealer", dealer);
  return b->classInfo().field("TakeList")->get<engine::IntList>(*b);
}

}  // namespace

TEST(PictureDealer, AsManyPicturesAsObjectsShowsEachOnce) {
  const std::vector<std::string> pictures{"cat", "cow", "dog", "monkeyKing", "rat", "rabbit"};
  for (const char* dealer : kDealers) {
    SCOPED_TRACE(dealer);
    std::set<std::string> deals;
    // Fixed seeds make the eight deals the same on every run of the test, yet let them differ from
    // each other.
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
      auto g = leveltest::fixtureGame(dealerScene(dealer, 6, pictures), seed);
      const engine::IntList take = takeList(*g, dealer);
      ASSERT_EQ(take.size(), 6u);
      std::string shown;
      std::multiset<std::string> seen;
      for (int i = 0; i < 6; ++i) {
        const std::string& s = g->obj("o" + std::to_string(i + 1))->sprite()->sprite;
        // TakeList counts pictures from 1, so a 3 means pictures[2], "dog". A 0 means nothing was
        // dealt and would wrap around in the subtraction below, hence the ASSERT.
        ASSERT_GE(take[static_cast<std::size_t>(i)], 1);
        EXPECT_EQ(s, pictures[static_cast<std::size_t>(take[static_cast<std::size_t>(i)] - 1)])
            << "TakeList names the picture each object got";
        seen.insert(s);
        shown += s + " ";
      }
      // With six objects and six pictures, a picture dealt twice would push another out, so equal
      // multisets prove that each is shown once.
      EXPECT_EQ(seen, std::multiset<std::string>(pictures.begin(), pictures.end()));
      deals.insert(shown);
    }
    EXPECT_GT(deals.size(), 1u) << "the deal is random";
  }
}

TEST(PictureDealer, ListsThatDoNotFitEndTheDealing) {
  // The expected `dealt` is the smaller of the two counts, while TakeList has an entry for each
  // object, dealt to or not.
  struct Case {
    const char* what;
    int objects;
    std::vector<std::string> pictures;
    std::size_t dealt;           // objects that receive a picture
    std::size_t takeListLength;  // entries of TakeList after dealing
  };
  const Case cases[] = {
      {"nothing to deal to", 0, {"cat", "dog"}, 0, 0},
      {"more pictures than objects", 2, {"cat", "dog", "cow", "rat"}, 2, 2},
      {"fewer pictures than objects", 5, {"cat", "dog"}, 2, 5},
      {"no pictures at all", 3, {}, 0, 3},
  };
  for (const char* dealer : kDealers)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(dealer) + ": " + c.what);
      // Dealing happens while the scene starts, so a dealer that kept drawing for an unused
      // picture would never return from this call.
      auto g = leveltest::fixtureGame(dealerScene(dealer, c.objects, c.pictures));
      const engine::IntList take = takeList(*g, dealer);
      EXPECT_EQ(take.size(), c.takeListLength);
      std::set<std::string> given;
      for (int i = 0; i < c.objects; ++i) {
        const std::string& s = g->obj("o" + std::to_string(i + 1))->sprite()->sprite;
        // With five objects and two pictures, o1 and o2 take this branch, while o3 to o5 must
        // still show "scene" and have 0 in TakeList.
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

// The middle one of three objects has no sprite. The object before it is dealt a picture, the one
// after it is not reached, and TakeList still has its full length of three.
TEST(PictureDealer, AnObjectWithoutASpriteRendererEndsTheDealingThere) {
  for (const char* dealer : kDealers) {
    SCOPED_TRACE(dealer);
    auto g =
        leveltest::fixtureGame(R"({"objects": [{"name": "dealer", "behaviours": [{"class": ")" + std::string(dealer) +
                               R"(", "G_objects": ["o1", "bare", "o3"], "S_objects": ["bell", "did", "toy"]}]},
        {"name": "o1", "sprite": {"sprite": "scene"}}, {"name": "bare"}, {"name": "o3", "sprite": {"sprite": "scene"}}]})");
    EXPECT_NE(g->obj("o1")->sprite()->sprite, "scene");
    EXPECT_EQ(g->obj("o3")->sprite()->sprite, "scene");
    const engine::IntList take = takeList(*g, dealer);
    ASSERT_EQ(take.size(), 3u);
    EXPECT_NE(take[1], 0) << "the number is drawn before the picture is given";
    EXPECT_EQ(take[2], 0);
  }
}
