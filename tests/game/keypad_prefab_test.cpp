// The main menu's grown-up question panels take their keypad from one prefab, read once:
// the scene it makes is the one that writing the keypad out in every panel makes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "content_fixture.h"
#include "engine/read_file.h"
#include "test_support.h"

namespace gametest {
namespace {

using nlohmann::json;

// Writes every instance of `prefab` out in place: the prefab's object under the instance's name.
int writeOut(json& objects, const std::string& prefab, const json& written) {
  int count = 0;
  for (json& o : objects) {
    if (o.value("prefab", "") == prefab) {
      EXPECT_EQ(o.size(), 2u) << "an instance of " << prefab << " that changes more than its name: " << o.dump();
      json whole = written;
      whole["name"] = o["name"];
      o = std::move(whole);
      ++count;
    }
    if (o.contains("children")) count += writeOut(o["children"], prefab, written);
  }
  return count;
}

TEST(KeypadPrefab, EveryQuestionPanelIsTheOneWithItsKeypadWrittenOut) {
  const gameprobe::GameContent* game = gameContent();
  ASSERT_NE(game, nullptr);
  const engine::SceneDef* menu = game->catalogue->byName("MainMenu");
  ASSERT_NE(menu, nullptr);
  const auto text = engine::readFile(game->dir + "/scenes/main_menu.json", engine::readLimit::kContent);
  const auto keypad = engine::readFile(game->dir + "/prefabs/gate_keypad.json", engine::readLimit::kContent);
  ASSERT_TRUE(text && keypad);

  json scene = json::parse(*text);
  ASSERT_EQ(writeOut(scene["objects"], "gate_keypad", json::parse(*keypad)), 2)
      << "one keypad in each of the two panels";
  const auto parsed = engine::parseScene(scene.dump(), menu->file, engine::folderSource(game->dir), game->registry,
                                         game->catalogue->clips());
  ASSERT_TRUE(std::holds_alternative<engine::SceneDef>(parsed)) << std::get<engine::ContentError>(parsed).message;
  EXPECT_EQ(enginetest::describeScene(*menu), enginetest::describeScene(std::get<engine::SceneDef>(parsed)));

  int keys = 0;
  for (const engine::ObjectDef& o : menu->objects) keys += o.name.rfind("key_", 0) == 0;
  EXPECT_EQ(keys, 20) << "ten keys in each panel";
}

}  // namespace
}  // namespace gametest
