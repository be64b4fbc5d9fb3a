// A mistake in the content that would only show as a missing picture or a silent sound
// stops the start of game-sim and the window with the file, the place and the reason.
// Each row breaks one thing in a copy of the game's own content.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "apps/common/game_setup.h"
#include "game_probe.h"

namespace gametest {
namespace {

namespace fs = std::filesystem;

// The start's first fault for the content in `dir`, or "" when it starts.
std::string startFault(const fs::path& dir) {
  engine::Registry registry;
  game::registerGame(registry);
  auto checked = game::checkGameContent(dir.string(), std::nullopt, registry);
  if (auto* e = std::get_if<std::string>(&checked)) return *e;
  return "";
}

// Replaces the first `from` in the file with `to`; false when the file lacks it.
bool replaceIn(const fs::path& file, const std::string& from, const std::string& to) {
  std::stringstream read;
  read << std::ifstream(file).rdbuf();
  std::string text = read.str();
  const std::size_t at = text.find(from);
  if (at == std::string::npos) return false;
  text.replace(at, from.size(), to);
  std::ofstream(file, std::ios::trunc) << text;
  return true;
}

TEST(ContentMistakes, EachStopsTheStartWithFilePlaceAndReason) {
  auto loaded = gameprobe::loadGame();
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<gameprobe::GameContent>>(loaded)) << std::get<std::string>(loaded);
  const fs::path source = std::get<std::unique_ptr<gameprobe::GameContent>>(loaded)->dir;
  const fs::path dir = fs::temp_directory_path() / ("content_mistakes_" + std::to_string(::getpid())) / "content";
  const std::string recipe = (dir / "sounds/sounds.json").string();
  const std::string sprites = (dir / "art/sprites.json").string();

  struct Case {
    const char* what;
    const char* file;  // in the content folder: the file broken and the one the message names
    std::string from, to;
    std::string expected;  // the message after "<file>: "
  };
  const Case cases[] = {
      {"a sound clip the recipe does not make", "scenes/main_menu.json", R"("clip": "poke_twinkle")",
       R"("clip": "pip")", "objects[1].audio.clip: the sound recipe " + recipe + " makes no clip \"pip\""},
      {"a picture that is not in the atlas", "scenes/main_menu.json", R"({"sprite": "sun",)", R"({"sprite": "ghost",)",
       "objects[1].sprite.sprite: no picture \"ghost\" in " + sprites},
      {"a negative sprite size", "scenes/main_menu.json", R"("size": [1.6, 1.6])", R"("size": [-1.6, 1.6])",
       "objects[1].sprite.size: sprite sizes must not be negative"},
      {"a scale too large for a float", "animations.json", R"({"t": 0, "scale": 0.15)", R"({"t": 0, "scale": 1e39)",
       "clips.Animation fruit start.keys[0].scale: number out of range"},
      {"a negative key time", "animations.json", R"({"t": 0, "scale": 0.15)", R"({"t": -0.1, "scale": 0.15)",
       "clips.Animation fruit start.keys[0].t: a key time must not be negative"},
      {"a repeated key time", "animations.json", R"({"t": 0.05, "scale": 0.545)", R"({"t": 0, "scale": 0.545)",
       "clips.Animation fruit start.keys[1].t: the key time 0 is repeated"},
      {"a build index beyond the integer range", "scenes/scenes.json", R"("index": 1,)", R"("index": 4294967297,)",
       "scenes[1].index: out of range"},
      {"a sprite recipe without its list", "art/sprites.json", R"("sprites": [)", R"("sprite_list": [)",
       "sprites: expected a list of sprites"},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir);
    fs::create_directories(dir.parent_path());
    fs::copy(source, dir, fs::copy_options::recursive);
    ASSERT_EQ(startFault(dir), "") << c.what << ": the copy itself starts";
    ASSERT_TRUE(replaceIn(dir / c.file, c.from, c.to))
        << c.what << ": the content has changed; " << c.file << " has no " << c.from;
    EXPECT_EQ(startFault(dir), (dir / c.file).string() + ": " + c.expected) << c.what;
  }
  fs::remove_all(dir.parent_path());
}

}  // namespace
}  // namespace gametest
