// Each file the start reads, found to be a FIFO, a link to /dev/zero, a folder, a file
// over its kind's limit, missing or without read permission, stops the start at once
// with the file and the reason: never a wait for a writer, never a read without end.
#include <unistd.h>

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "apps/common/game_setup.h"
#include "game_probe.h"
#include "tests/platform/common/odd_files.h"

namespace gametest {
namespace {

namespace fs = std::filesystem;

// The first fault of the start, in its order: the content, the settings, the sound recipe.
std::string oddStartFault(const std::string& contentDir, const std::optional<std::string>& settingsFile) {
  engine::Registry registry;
  game::registerGame(registry);
  auto content = game::loadGameContent(contentDir, registry);
  if (auto* e = std::get_if<std::string>(&content)) return *e;
  auto settings = game::loadGameSettings(settingsFile, contentDir);
  if (auto* e = std::get_if<std::string>(&settings)) return *e;
  auto sounds = game::loadGameSounds(contentDir);
  if (auto* e = std::get_if<std::string>(&sounds)) return *e;
  return "";
}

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
          oddStartFault(dir.string(), r.settings ? std::optional<std::string>(r.file.string()) : std::nullopt);
      // A missing prefab is named by the scene that asks for it.
      const bool named = message.rfind(r.file.string() + ": ", 0) == 0 ||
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
