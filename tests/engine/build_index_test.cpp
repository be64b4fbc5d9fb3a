// A scene named on a command line or in a script: a build index when the text is one to
// five decimal digits, else a name.
#include <gtest/gtest.h>

#include "engine/scene_catalogue.h"
#include "test_support.h"

namespace {

TEST(BuildIndex, OnlyOneToFiveDigitsAreAnIndex) {
  struct Case {
    const char* text;
    std::optional<int> index;
  };
  const std::vector<Case> cases = {
      {"0", 0},       {"7", 7},       {"12", 12},  {"007", 7},  {"00000", 0},     {"99999", 99999},
      {"123456", {}}, {"000001", {}}, {"", {}},    {"-1", {}},  {"+1", {}},       {" 1", {}},
      {"1 ", {}},     {"1.0", {}},    {"0x1", {}}, {"2nd", {}}, {"MainMenu", {}}, {"1e3", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::parseBuildIndex(c.text), c.index) << '"' << c.text << '"';
}

TEST(BuildIndex, TheCatalogueFindsASceneByIndexOrByName) {
  enginetest::TestGame game;
  game.addScene("MainMenu", R"({"objects": []})");
  game.addScene("Choose", R"({"objects": []})");
  game.addScene("2nd", R"({"objects": []})");
  game.start("MainMenu");
  const engine::SceneCatalogue& catalogue = game.world().catalogue();
  struct Case {
    const char* text;
    const char* scene;  // null: no scene
  };
  const std::vector<Case> cases = {
      {"0", "MainMenu"}, {"1", "Choose"},      {"01", "Choose"},    {"2", "2nd"},
      {"2nd", "2nd"},    {"Choose", "Choose"}, {"3", nullptr},      {"", nullptr},
      {"-1", nullptr},   {"choose", nullptr},  {"100000", nullptr},
  };
  for (const auto& c : cases) {
    const engine::SceneDef* found = catalogue.byNameOrIndex(c.text);
    EXPECT_EQ(found ? found->name : "(none)", c.scene ? c.scene : "(none)") << '"' << c.text << '"';
  }
}

}  // namespace
