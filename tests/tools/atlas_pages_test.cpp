// Which sprite goes on which atlas page, from a small content folder: the first page
// holds exactly what the first scenes show when they start, the page after it the rest
// of what they and the prefabs they use name (by "prefab" and by "prefab:NAME" in
// behaviours, sprites in behaviour parameters too), each chain gets a page with what no
// earlier page has, and the rest share a last page.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "pages.hpp"
#include "tool_test_support.hpp"

namespace {

using namespace tool_tests;

// Sprite names by page group.
std::map<std::string, std::set<std::string>> groups(const atlas::Recipe& recipe,
                                                    const std::vector<atlas::PagePlan>& plan) {
  std::map<std::string, std::set<std::string>> out;
  for (const auto& page : plan) {
    for (std::size_t i : page.sprites) out[page.group].insert(recipe.sprites[i].name);
  }
  return out;
}

class SmallContent : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_ / "scenes");
    std::filesystem::create_directories(dir_ / "prefabs");
    write_text(dir_ / "scenes/scenes.json", R"({"scenes": [
            {"index": 0, "name": "Menu", "file": "menu.json"},
            {"index": 1, "name": "Pond", "file": "pond_1.json"},
            {"index": 2, "name": "pond_2", "file": "pond_2.json"},
            {"index": 3, "name": "hill_1", "file": "hill_1.json"}]})");
    // The menu: a sprite of its own, a prefab instance that keeps the prefab's
    // sprite, one that replaces it, and a behaviour that spawns a prefab and names
    // pictures in a list; object names that happen to be sprite names are no use.
    write_text(dir_ / "scenes/menu.json", R"({"objects": [
            {"name": "sun", "sprite": {"sprite": "sun"}},
            {"prefab": "button", "name": "b1"},
            {"prefab": "framed", "name": "b2", "sprite": {"sprite": "moon"}},
            {"name": "c", "behaviours": [{"class": "Menu", "EndScene": "prefab:curtain", "objects": ["./x"],
                                          "S_objects": ["star", "nothing_like_a_sprite"]}],
             "children": [{"name": "leaf", "sprite": {"sprite": "leaf", "size": [1, 1]}}]}]})");
    write_text(dir_ / "prefabs/button.json", R"({"name": "button", "sprite": {"sprite": "play"}})");
    write_text(dir_ / "prefabs/framed.json", R"({"name": "framed", "sprite": {"sprite": "frame"}})");
    write_text(dir_ / "prefabs/curtain.json",
               R"({"name": "curtain", "children": [{"name": "s", "sprite": {"sprite": "sparkle"}}]})");
    write_text(dir_ / "scenes/pond_1.json", R"({"objects": [{"name": "fish", "sprite": {"sprite": "fish"}},
            {"name": "sun", "sprite": {"sprite": "sun"}}]})");
    write_text(dir_ / "scenes/pond_2.json", R"({"objects": [{"name": "frog", "sprite": {"sprite": "frog"}},
            {"prefab": "framed", "name": "f"}]})");
    write_text(dir_ / "scenes/hill_1.json", R"({"objects": [{"name": "goat", "sprite": {"sprite": "goat"}},
            {"name": "fish", "sprite": {"sprite": "fish"}}]})");
    std::string sprites;
    for (const char* name :
         {"sun", "moon", "play", "frame", "star", "leaf", "sparkle", "fish", "frog", "goat", "spare", "b1"}) {
      sprites += std::string(sprites.empty() ? "" : ",") + R"({"name": ")" + name + R"(", "emoji": "1F431", "px": 16})";
    }
    recipe_ = atlas::parse_recipe(R"({"sprites": [)" + sprites + "]}", "sprites.json");
    for (const auto& s : recipe_.sprites) names_.insert(s.name);
  }
  TempDir dir_;
  atlas::Recipe recipe_;
  std::set<std::string> names_;
};

TEST_F(SmallContent, FirstPageHoldsExactlyTheFirstScenesPicturesAndEachChainAPage) {
  const auto scenes = atlas::scan_content(dir_.path().string(), names_);
  ASSERT_EQ(scenes.size(), 4u);
  EXPECT_EQ(scenes[1].chain, "pond");
  EXPECT_EQ(scenes[3].chain, "hill");
  const auto plan = atlas::plan_pages(recipe_, scenes, {"Menu"});
  ASSERT_EQ(plan.size(), 5u);
  EXPECT_EQ(plan[0].group, "first");
  EXPECT_EQ(plan[1].group, "first-later");
  const auto got = groups(recipe_, plan);
  using Set = std::set<std::string>;
  // "frame" is replaced by "moon" in the menu; the pond's second level uses it as is.
  EXPECT_EQ(got.at("first"), (Set{"sun", "moon", "play", "star", "leaf"}));
  // The curtain's copies are spawned while the menu runs.
  EXPECT_EQ(got.at("first-later"), (Set{"sparkle"}));
  EXPECT_EQ(got.at("pond"), (Set{"fish", "frog", "frame"}));
  EXPECT_EQ(got.at("hill"), (Set{"goat"}));  // the fish is on the pond's page already
  EXPECT_EQ(got.at("other"), (Set{"spare", "b1"}));
  // Every sprite on exactly one page.
  std::size_t placed = 0;
  for (const auto& page : plan) placed += page.sprites.size();
  EXPECT_EQ(placed, recipe_.sprites.size());
}

TEST_F(SmallContent, MissingFilesAndUnknownFirstScenesAreNamed) {
  struct Case {
    const char* remove;  // a file to take away, or nullptr
    std::vector<std::string> first;
    std::string message;
  };
  const Case cases[] = {
      {nullptr, {"Menu", "Nowhere"}, "no scene Nowhere"},
      {"prefabs/curtain.json", {"Menu"}, "prefabs/curtain.json: cannot open file"},
      {"scenes/hill_1.json", {"Menu"}, "scenes/hill_1.json: cannot open file"},
  };
  for (const Case& c : cases) {
    SetUp();
    if (c.remove) std::filesystem::remove(dir_ / c.remove);
    try {
      atlas::plan_pages(recipe_, atlas::scan_content(dir_.path().string(), names_), c.first);
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const tools::RecipeError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// Which page a picture of the first scene lands on: the first holds what the scene shows
// when it starts, "first-later" what it shows only later, ahead of the level that uses
// the picture too.
TEST(FirstPage, HoldsOnlyWhatTheFirstSceneShowsAtItsStart) {
  struct Case {
    const char* what;
    const char* objects;  // the menu's objects
    std::map<std::string, std::string> group_of;
  };
  const Case cases[] = {
      {"not in the menu", "[]", {{"pic", "level"}}},
      {"shown", R"([{"name": "a", "sprite": {"sprite": "pic"}}])", {{"pic", "first"}}},
      {"hidden", R"([{"name": "a", "active": false, "sprite": {"sprite": "pic"}}])", {{"pic", "first-later"}}},
      {"below a hidden parent, itself active",
       R"([{"name": "panel", "active": false, "children": [{"name": "keys", "children": [
             {"name": "key", "active": true, "sprite": {"sprite": "pic"}}]}]}])",
       {{"pic", "first-later"}}},
      {"a prefab's child", R"([{"prefab": "holder", "name": "h"}])", {{"pic", "first"}}},
      {"a prefab laid out hidden", R"([{"prefab": "panel", "name": "p"}])", {{"pic", "first-later"}}},
      {"a prefab's instance hidden", R"([{"prefab": "holder", "name": "h", "active": false}])",
       {{"pic", "first-later"}}},
      {"a hidden prefab's instance shown", R"([{"prefab": "panel", "name": "p", "active": true}])",
       {{"pic", "first"}}},
      {"shared by a hidden and a shown object",
       R"([{"name": "a", "active": false, "sprite": {"sprite": "pic"}},
           {"name": "b", "children": [{"name": "c", "sprite": {"sprite": "pic"}}]}])",
       {{"pic", "first"}}},
      {"in a prefab spawned by a shown object",
       R"([{"name": "b", "behaviours": [{"class": "Menu", "EndScene": "prefab:holder"}]}])", {{"pic", "first-later"}}},
      {"named by a shown object's behaviour", R"([{"name": "b", "behaviours": [{"class": "Deal", "sprites": ["pic"]}]}])",
       {{"pic", "first"}}},
      {"named by a hidden object's behaviour",
       R"([{"name": "b", "active": false, "behaviours": [{"class": "Deal", "sprites": ["pic"]}]}])",
       {{"pic", "first-later"}}},
      // As the game merges them: the instance's field replaces the prefab's behaviour's.
      {"a prefab's behaviour merged by class",
       R"([{"prefab": "dealer", "name": "d", "behaviours": [{"class": "Deal", "sprites": ["pic"]}]}])",
       {{"pic", "first"}, {"spare", "other"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TempDir dir;
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_directories(dir / "prefabs");
    write_text(dir / "scenes/scenes.json", R"({"scenes": [{"index": 0, "name": "Menu", "file": "menu.json"},
            {"index": 1, "name": "level_1", "file": "level_1.json"}]})");
    write_text(dir / "scenes/menu.json", std::string(R"({"objects": )") + c.objects + "}");
    write_text(dir / "scenes/level_1.json", R"({"objects": [{"name": "l", "sprite": {"sprite": "pic"}}]})");
    write_text(dir / "prefabs/holder.json",
               R"({"name": "holder", "children": [{"name": "c", "sprite": {"sprite": "pic"}}]})");
    write_text(dir / "prefabs/panel.json",
               R"({"name": "panel", "active": false, "children": [{"name": "c", "sprite": {"sprite": "pic"}}]})");
    write_text(dir / "prefabs/dealer.json", R"({"name": "dealer", "behaviours": [{"class": "Deal", "sprites": ["spare"]}]})");
    const atlas::Recipe recipe = atlas::parse_recipe(R"({"sprites": [{"name": "pic", "emoji": "1F431", "px": 16},
            {"name": "spare", "emoji": "1F431", "px": 16}]})",
                                                     "sprites.json");
    const auto plan = atlas::plan_pages(recipe, atlas::scan_content(dir.path().string(), {"pic", "spare"}), {"Menu"});
    ASSERT_FALSE(plan.empty());
    EXPECT_EQ(plan[0].group, "first");
    std::map<std::string, std::string> got;
    for (const auto& [group, names] : groups(recipe, plan)) {
      for (const std::string& name : names) got[name] = group;
    }
    for (const auto& [sprite, group] : c.group_of) EXPECT_EQ(got[sprite], group) << sprite;
    // The page of what the menu shows later comes right after the first.
    const auto later = std::find_if(plan.begin(), plan.end(), [](const auto& p) { return p.group == "first-later"; });
    if (later != plan.end()) {
      EXPECT_EQ(later - plan.begin(), 1);
    }
  }
}

}  // namespace
