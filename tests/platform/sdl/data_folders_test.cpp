// Where the desktop game looks for its content and assets: the options, the build
// folder's layout, the installed layout, and a message naming every file looked for.
#include "platform/sdl/data_folders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

namespace {

namespace fs = std::filesystem;
using desktop::DataFolders;
using desktop::DataPlaces;

// A scratch tree: a build folder (build/ with the program and assets/ beside it, the
// checkout's content/), and an install prefix (prefix/bin, prefix/share/little-sorters).
class DataFoldersTest : public ::testing::Test {
 protected:
  // The folder's name joins the process id and the test's name, so two builds running these tests
  // at the same time don't delete each other's trees.
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("data-folders-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was killed skips TearDown, and a later process can get the same id; files left
    // from it would be found as if this test had made them.
    fs::remove_all(root_);
    fs::create_directories(root_ / "prefix/bin");
    fs::create_directories(root_ / "build");
  }
  void TearDown() override { fs::remove_all(root_); }

  // The lookups here turn on whether a file exists, so "{}" is content enough. The stream is a
  // temporary: it closes at the end of its statement, and the file is on disk before the caller
  // goes on.
  void touch(const std::string& relative) {
    const fs::path file = root_ / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "{}";
  }
  // Folds ".." and "." as text, without asking the disk, so it works for paths that don't exist.
  // The tests compare whole strings, so the expected path needs one plain spelling.
  std::string at(const std::string& relative) const { return (root_ / relative).lexically_normal().string(); }

  // The installed data is given relative to the program: from prefix/bin,
  // "../share/little-sorters" leads to prefix/share/little-sorters. From build it leads to
  // share/little-sorters under the root, which no case creates.
  DataPlaces places(const std::string& programDir) const {
    return desktop::dataPlaces(at(programDir), "../share/little-sorters", at("checkout/content"), at("build/assets"));
  }

  fs::path root_;
};

TEST_F(DataFoldersTest, EachLayoutFindsItsOwnFolders) {
  struct Case {
    const char* name;
    std::vector<std::string> files;  // made under the scratch tree
    std::string programDir;
    std::string content, assets;     // expected, relative to the scratch tree
  };
  // The last three cases run the same prefix/bin program and differ in the files present, so
  // together they fix the order: installed data first, the build's folders after it.
  const Case cases[] = {
      {"the build folder: assets beside the program, the checkout's content",
       {"build/assets/atlas.json", "checkout/content/scenes/scenes.json"},
       "build", "checkout/content", "build/assets"},
      {"installed: both under share/little-sorters, next to bin/",
       {"prefix/share/little-sorters/assets/atlas.json", "prefix/share/little-sorters/content/scenes/scenes.json"},
       "prefix/bin", "prefix/share/little-sorters/content", "prefix/share/little-sorters/assets"},
      {"installed on a machine that still has the build: the installed data wins",
       {"prefix/share/little-sorters/assets/atlas.json", "prefix/share/little-sorters/content/scenes/scenes.json",
        "build/assets/atlas.json", "checkout/content/scenes/scenes.json"},
       "prefix/bin", "prefix/share/little-sorters/content", "prefix/share/little-sorters/assets"},
      {"a program copied elsewhere falls back on the build's folders",
       {"build/assets/atlas.json", "checkout/content/scenes/scenes.json"},
       "prefix/bin", "checkout/content", "build/assets"},
  };
  for (const Case& c : cases) {
    // Files of the case before would otherwise be found too. This also removes SetUp's prefix/bin,
    // and touch() doesn't bring it back, so "prefix/bin/../share" can be found only after its ".."
    // is folded away as text.
    fs::remove_all(root_);
    for (const auto& f : c.files) touch(f);
    auto found = desktop::findDataFolders({}, {}, places(c.programDir));
    // The streamed std::get runs only when the assertion fails, when the result holds the message;
    // run on a success it would throw.
    ASSERT_TRUE(std::holds_alternative<DataFolders>(found)) << c.name << ": " << std::get<std::string>(found);
    EXPECT_EQ(std::get<DataFolders>(found).content, at(c.content)) << c.name;
    EXPECT_EQ(std::get<DataFolders>(found).assets, at(c.assets)) << c.name;
  }
}

TEST_F(DataFoldersTest, OptionsAreTakenAsGivenWhateverIsInstalled) {
  touch("prefix/share/little-sorters/assets/atlas.json");
  touch("prefix/share/little-sorters/content/scenes/scenes.json");
  // Neither my/content nor my/assets is created, so the options must come back unchecked and still
  // relative, although installed data is there to be found.
  auto found = desktop::findDataFolders(std::string("my/content"), std::string("my/assets"), places("prefix/bin"));
  ASSERT_TRUE(std::holds_alternative<DataFolders>(found));
  EXPECT_EQ(std::get<DataFolders>(found).content, "my/content");
  EXPECT_EQ(std::get<DataFolders>(found).assets, "my/assets");

  // One option alone: the other folder is still looked for.
  found = desktop::findDataFolders({}, std::string("my/assets"), places("prefix/bin"));
  ASSERT_TRUE(std::holds_alternative<DataFolders>(found));
  EXPECT_EQ(std::get<DataFolders>(found).content, at("prefix/share/little-sorters/content"));
}

TEST_F(DataFoldersTest, NothingFoundNamesEveryFileLookedForAndWhy) {
  struct Case {
    std::vector<std::string> files;
    std::vector<std::string> expected;  // parts of the message
  };
  // With no files the message is about content. The second case supplies the content, so the
  // search gets as far as the assets and must list all three places tried for them.
  const Case cases[] = {
      {{},
       {"no content found", at("prefix/share/little-sorters/content/scenes/scenes.json") + ": not found",
        at("checkout/content/scenes/scenes.json") + ": not found", "--content DIR"}},
      {{"checkout/content/scenes/scenes.json"},
       {"no assets found", at("prefix/bin/assets/atlas.json") + ": not found",
        at("prefix/share/little-sorters/assets/atlas.json") + ": not found",
        at("build/assets/atlas.json") + ": not found", "--assets DIR"}},
  };
  for (const Case& c : cases) {
    fs::remove_all(root_);
    for (const auto& f : c.files) touch(f);
    auto found = desktop::findDataFolders({}, {}, places("prefix/bin"));
    ASSERT_TRUE(std::holds_alternative<std::string>(found));
    const std::string& message = std::get<std::string>(found);
    for (const auto& part : c.expected) EXPECT_NE(message.find(part), std::string::npos) << part << "\n" << message;
  }
}

// The preferences folder by the XDG rules: an XDG_DATA_HOME that is empty or relative is
// ignored as if unset (SDL took an empty one for "/", a relative one as under the working
// folder), and a HOME that is not an absolute path gives no folder.
TEST(PreferencesFolder, FollowsTheXdgRules) {
  struct Case {
    const char* xdg;
    const char* home;
    std::optional<std::string> folder;
  };
  // A null stands for an unset variable, "" for one set but empty. A slash at the end of either
  // path must not be doubled, and an absolute XDG_DATA_HOME is enough without a HOME.
  const Case cases[] = {
      {nullptr, "/home/ann", "/home/ann/.local/share/LittleSorters/little-sorters/"},
      {"", "/home/ann", "/home/ann/.local/share/LittleSorters/little-sorters/"},
      {"data", "/home/ann", "/home/ann/.local/share/LittleSorters/little-sorters/"},
      {"./data", "/home/ann/", "/home/ann/.local/share/LittleSorters/little-sorters/"},
      {"/srv/data", "/home/ann", "/srv/data/LittleSorters/little-sorters/"},
      {"/srv/data/", nullptr, "/srv/data/LittleSorters/little-sorters/"},
      {nullptr, nullptr, std::nullopt},
      {"", "", std::nullopt},
      {"data", "home", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(desktop::xdgDataFolder(c.xdg, c.home), c.folder)
        << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)") << " HOME=" << (c.home ? c.home : "(unset)");
}

TEST_F(DataFoldersTest, ThePreferencesFolderIsMadeWithTheFoldersAboveIt) {
  const std::string folder = at("home/.local/share/LittleSorters/little-sorters") + "/";
  EXPECT_EQ(desktop::makeFolders(folder), "");
  EXPECT_TRUE(fs::is_directory(folder));
  // Only the owner may enter the folder (0700). The mask leaves out bits such as set-group-ID,
  // which a new folder can inherit from its parent.
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(desktop::makeFolders(folder), "") << "a folder already there";
  touch("file");
  // A plain file stands where a parent folder is needed, so creation fails. The message must start
  // with the folder that could not be made, without its closing slash; rfind from position 0
  // matches only at the start.
  const std::string blocked = desktop::makeFolders(at("file") + "/LittleSorters/");
  EXPECT_EQ(blocked.rfind(at("file") + "/LittleSorters: ", 0), 0u) << blocked;
}

}  // namespace
