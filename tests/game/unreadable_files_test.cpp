// A file the start cannot read stops it with a message that names the file and the
// system's reason (not found, permission denied, is a folder), whichever file it is.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "apps/common/game_setup.h"
#include "engine/read_file.h"
#include "game_probe.h"
#include "tests/platform/common/odd_files.h"

namespace gametest {
namespace {

namespace fs = std::filesystem;

// The first fault of the whole start of game-sim and the window.
std::string startFault(const std::string& contentDir, const std::optional<std::string>& settingsFile) {
  engine::Registry registry;
  game::registerGame(registry);
  auto checked = game::checkGameContent(contentDir, settingsFile, registry);
  if (auto* e = std::get_if<std::string>(&checked)) return *e;
  return "";
}

// Puts a folder where the file was.
void becomeFolder(const fs::path& file) {
  // The file has to go first: create_directories cannot make a folder while a regular file holds
  // the name.
  fs::remove(file);
  fs::create_directories(file);
}

TEST(UnreadableFiles, EachNamesTheFileAndTheReason) {
  auto loaded = gameprobe::loadGame();
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<gameprobe::GameContent>>(loaded)) << std::get<std::string>(loaded);
  const fs::path source = std::get<std::unique_ptr<gameprobe::GameContent>>(loaded)->dir;
  const fs::path root = fs::temp_directory_path() / ("unreadable_files_" + std::to_string(::getpid()));
  const fs::path dir = root / "content";
  const bool asRoot = ::geteuid() == 0;  // reads everything: no "permission denied" to see

  struct Case {
    const char* what;
    std::function<void()> damage;
    std::string file;  // relative to the temporary folder
    std::string expected;
    std::optional<std::string> settings = std::nullopt;
  };
  const Case cases[] = {
      {"content folder missing", [&] { fs::remove_all(dir); }, "content", "the content folder cannot be read (not found)"},
      {"content folder is a file",
       [&] {
         fs::remove_all(dir);
         std::ofstream(dir) << "x";
       },
       "content", "the content folder cannot be read (not a folder)"},
      {"scene list is a folder", [&] { becomeFolder(dir / "scenes/scenes.json"); }, "content/scenes/scenes.json",
       "the scene list cannot be read (is a folder)"},
      {"scene file missing", [&] { fs::remove(dir / "scenes/main_menu.json"); }, "content/scenes/main_menu.json",
       "the scene file listed as \"MainMenu\" cannot be read (not found)"},
      {"scene file is a folder", [&] { becomeFolder(dir / "scenes/main_menu.json"); }, "content/scenes/main_menu.json",
       "the scene file listed as \"MainMenu\" cannot be read (is a folder)"},
      {"prefab is a folder", [&] { becomeFolder(dir / "prefabs/fruit_apple.json"); }, "content/prefabs/fruit_apple.json",
       "the prefab cannot be read (is a folder)"},
      {"animation clips are a folder", [&] { becomeFolder(dir / "animations.json"); }, "content/animations.json",
       "the animation clips cannot be read (is a folder)"},
      {"settings file missing", [] {}, "gone.json", "the settings cannot be read (not found)",
       (root / "gone.json").string()},
      {"settings path is a folder", [] {}, "content/scenes", "the settings cannot be read (is a folder)",
       (dir / "scenes").string()},
      {"sound recipe missing", [&] { fs::remove(dir / "sounds/sounds.json"); }, "content/sounds/sounds.json",
       "the sound recipe cannot be read (not found)"},
      {"sprite recipe missing", [&] { fs::remove(dir / "art/sprites.json"); }, "content/art/sprites.json",
       "the sprite recipe cannot be read (not found)"},
      {"sprite recipe is a folder", [&] { becomeFolder(dir / "art/sprites.json"); }, "content/art/sprites.json",
       "the sprite recipe cannot be read (is a folder)"},
      {"sprite recipe broken",
       [&] { std::ofstream(dir / "art/sprites.json") << R"({"sprites": [{"name": "a"}, {"emoji": "1F431"}]})"; },
       "content/art/sprites.json", "sprites[1].name: expected a string"},
      {"a translation that is a folder", [&] { fs::create_directories(dir / "translations/zz.po"); },
       "content/translations/zz.po", "is a folder, not a translation file"},
      {"sound recipe broken",
       [&] { std::ofstream(dir / "sounds/sounds.json") << R"({"clips": [{"name": "a", "voices": []}]})"; },
       "content/sounds/sounds.json", "clips[0].voices: is empty"},
      {"scene file without permission",
       [&] { fs::permissions(dir / "scenes/main_menu.json", fs::perms::none); },
       "content/scenes/main_menu.json",
       asRoot ? "" : "the scene file listed as \"MainMenu\" cannot be read (permission denied)"},
  };
  for (const Case& c : cases) {
    fs::remove_all(root);
    fs::create_directories(root);
    fs::copy(source, dir, fs::copy_options::recursive);
    ASSERT_EQ(startFault(dir.string(), std::nullopt), "") << c.what << ": the copy itself starts";
    c.damage();
    const std::string message = startFault(dir.string(), c.settings);
    if (c.expected.empty()) continue;  // as root the file is read all the same
    EXPECT_EQ(message.rfind((root / c.file).string() + ": ", 0), 0u) << c.what << ": got \"" << message << "\"";
    EXPECT_NE(message.find(c.expected), std::string::npos) << c.what << ": got \"" << message << "\"";
  }
  EXPECT_EQ(engine::failureReason(EACCES), "permission denied");
  fs::remove_all(root);
}

// Each file the start reads, found to be a FIFO, a link to /dev/zero, a folder, a file
// over its kind's limit, missing or without read permission, stops the start at once
// with the file and the reason: never a wait for a writer, never a read without end.
TEST(OddFiles, EachFileOfTheStartRefusesThemWithTheFileAndTheReason) {
  auto loaded = gameprobe::loadGame();
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<gameprobe::GameContent>>(loaded)) << std::get<std::string>(loaded);
  const fs::path source = std::get<std::unique_ptr<gameprobe::GameContent>>(loaded)->dir;
  const fs::path root = fs::temp_directory_path() / ("odd_files_" + std::to_string(::getpid()));
  const fs::path dir = root / "content";
  fs::remove_all(root);
  fs::create_directories(root);
  fs::copy(source, dir, fs::copy_options::recursive);

  struct Reader {
    const char* what;
    fs::path file;
    std::size_t limit;
    bool settings = false;  // named with --settings
  };
  const Reader readers[] = {
      {"the scene list", dir / "scenes/scenes.json", engine::readLimit::kContent},
      {"a scene", dir / "scenes/main_menu.json", engine::readLimit::kContent},
      {"a prefab", dir / "prefabs/fruit_apple.json", engine::readLimit::kContent},
      {"the sound recipe", dir / "sounds/sounds.json", engine::readLimit::kContent},
      {"the settings", root / "settings.json", engine::readLimit::kSettings, true},
  };
  for (const Reader& r : readers) {
    const fs::path kept = root / "kept";
    if (!r.settings) fs::copy_file(r.file, kept, fs::copy_options::overwrite_existing);
    for (const oddfiles::OddCase& c : oddfiles::kOddCases) {
      if (!oddfiles::makeOdd(c.odd, r.file, r.limit)) continue;
      const std::string message =
          startFault(dir.string(), r.settings ? std::optional<std::string>(r.file.string()) : std::nullopt);
      // A missing prefab is named by the scene that asks for it.
      const bool named =
          message.rfind(r.file.string() + ": ", 0) == 0 ||
          (c.odd == oddfiles::Odd::Missing && message.find(r.file.string() + " not found") != std::string::npos);
      EXPECT_TRUE(named) << r.what << ", " << c.what << ": " << message;
      EXPECT_NE(message.find(c.reason), std::string::npos) << r.what << ", " << c.what << ": " << message;
      if (c.odd == oddfiles::Odd::TooBig) {
        EXPECT_NE(message.find(oddfiles::sizeAndLimit(r.limit)), std::string::npos) << r.what << ": " << message;
      }
    }
    fs::remove_all(r.file);
    if (!r.settings) fs::copy_file(kept, r.file);
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace gametest
