// A preferences file that cannot be read, or is damaged, is never written over: its good
// values are kept, and before the first change it is moved aside whole, with one message
// naming the file, the reason and where it went. A path that is a link is written
// through, and a path that can never hold the file is refused.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "odd_files.h"
#include "platform/common/file_preferences.h"
#include "platform/common/stderr_diagnostics.h"

namespace {

namespace fs = std::filesystem;

fs::path damageFolder(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("damaged_prefs_test_" + std::to_string(::getpid())) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::string bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> movedAside(const fs::path& file) {
  std::vector<fs::path> found;
  for (const auto& e : fs::directory_iterator(file.parent_path()))
    if (e.path().filename().string().rfind(file.filename().string() + ".damaged-", 0) == 0) found.push_back(e.path());
  return found;
}

// A reader that fails as for a file without read permission, where that cannot be made
// (root reads it all the same), until told otherwise.
struct DeniedReader {
  bool* deny;
  std::optional<std::string> operator()(const std::string& path, std::size_t limit, engine::ReadError* error) const {
    if (!*deny) return engine::readFile(path, limit, error);
    if (error) *error = engine::ReadError{EACCES, engine::failureReason(EACCES)};
    return std::nullopt;
  }
};

TEST(DamagedPreferences, GoodValuesAreKeptAndTheFileIsMovedAsideBeforeTheFirstWrite) {
  const std::string stickers = R"("Sticker.Fruit": "yes", "Sticker.Toys": "new")";
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> kept;  // keys that read back at once
    const char* reason;             // a part of both messages
    bool denied = false;            // read through the denying reader
  };
  const Case cases[] = {
      {"a number where a text belongs", "{" + stickers + R"(, "Music": 3})", {"Sticker.Fruit", "Sticker.Toys"},
       R"("Music" is not a text)"},
      {"a value that is not UTF-8", "{" + stickers + ", \"Language\": \"d\xff\"}", {"Sticker.Fruit", "Sticker.Toys"},
       R"("Language" is not UTF-8)"},
      {"a key that is not UTF-8", "{" + stickers + ", \"\xc3\x28\": \"x\"}", {"Sticker.Fruit", "Sticker.Toys"},
       "is not UTF-8"},
      {"cut short", "{" + stickers, {}, "not JSON"},
      {"not an object", "[1, 2]", {}, "not a JSON object"},
      {"a file that cannot be read", "{" + stickers + "}", {}, "permission denied", true},
  };
  for (const Case& c : cases) {
    const fs::path file = damageFolder("keep") / "preferences.json";
    { std::ofstream(file, std::ios::binary) << c.text; }
    bool deny = c.denied;
    platform::StderrDiagnostics diag(false);
    platform::FilePreferences prefs(file.string(), diag, DeniedReader{&deny});
    ASSERT_EQ(diag.warnings.size(), 1u) << c.what;
    EXPECT_EQ(diag.warnings[0].rfind(file.string() + ": ", 0), 0u) << diag.warnings[0];
    EXPECT_NE(diag.warnings[0].find(c.reason), std::string::npos) << c.what << ": " << diag.warnings[0];
    for (const std::string& key : c.kept) EXPECT_FALSE(prefs.get(key).empty()) << c.what << ": lost " << key;
    EXPECT_TRUE(movedAside(file).empty()) << c.what << ": moved before any change";

    prefs.set("Music", "no");
    deny = false;
    const std::vector<fs::path> aside = movedAside(file);
    ASSERT_EQ(aside.size(), 1u) << c.what;
    EXPECT_EQ(bytesOf(aside[0]), c.text) << c.what << ": the file moved aside is not the old file";
    ASSERT_EQ(diag.warnings.size(), 2u) << c.what;
    EXPECT_EQ(diag.warnings[1].rfind(file.string() + ": ", 0), 0u) << diag.warnings[1];
    EXPECT_NE(diag.warnings[1].find(c.reason), std::string::npos) << diag.warnings[1];
    EXPECT_NE(diag.warnings[1].find(aside[0].string()), std::string::npos) << diag.warnings[1];

    prefs.set("Sticker.Winter", "new");
    EXPECT_EQ(diag.warnings.size(), 2u) << c.what << ": said more than once";
    EXPECT_EQ(movedAside(file).size(), 1u) << c.what;
    platform::StderrDiagnostics again(false);
    const platform::FilePreferences reread(file.string(), again);
    EXPECT_TRUE(again.warnings.empty()) << c.what << ": " << again.warnings[0];
    EXPECT_EQ(reread.get("Music"), "no");
    EXPECT_EQ(reread.get("Sticker.Winter"), "new");
    for (const std::string& key : c.kept) EXPECT_FALSE(reread.get(key).empty()) << c.what << ": dropped " << key;
  }
}

// As a user who may not read the file (not as root, which reads it all the same).
TEST(DamagedPreferences, AFileWithoutReadPermissionIsMovedAsideNotWrittenOver) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads a file without read permission";
  const fs::path file = damageFolder("permission") / "preferences.json";
  { std::ofstream(file) << R"({"Sticker.Fruit": "yes"})"; }
  fs::permissions(file, fs::perms::none);
  platform::StderrDiagnostics diag(false);
  platform::FilePreferences prefs(file.string(), diag);
  prefs.set("Music", "no");
  const std::vector<fs::path> aside = movedAside(file);
  ASSERT_EQ(aside.size(), 1u);
  fs::permissions(aside[0], fs::perms::owner_read);
  EXPECT_EQ(bytesOf(aside[0]), R"({"Sticker.Fruit": "yes"})");
  EXPECT_EQ(platform::FilePreferences(file.string(), diag).get("Music"), "no");
}

// The link's target keeps changing; the link stays a link; nothing is left beside it.
TEST(DamagedPreferences, APathThatIsALinkIsWrittenThrough) {
  const fs::path dir = damageFolder("link");
  fs::create_directories(dir / "real");
  struct Case {
    const char* what;
    std::vector<std::pair<fs::path, fs::path>> links;  // link, what it points to (as written)
    fs::path target;                                   // the file the writes reach
  };
  const Case cases[] = {
      {"a link", {{dir / "prefs.json", dir / "real/prefs.json"}}, dir / "real/prefs.json"},
      {"a relative link", {{dir / "prefs.json", "real/prefs.json"}}, dir / "real/prefs.json"},
      {"a link to a link",
       {{dir / "prefs.json", dir / "middle.json"}, {dir / "middle.json", dir / "real/prefs.json"}},
       dir / "real/prefs.json"},
  };
  for (const Case& c : cases) {
    for (const char* name : {"prefs.json", "middle.json", "real/prefs.json", "prefs.json.lock"}) fs::remove(dir / name);
    for (const auto& [link, to] : c.links) fs::create_symlink(to, link);
    platform::StderrDiagnostics diag(false);
    {
      platform::FilePreferences prefs((dir / "prefs.json").string(), diag);  // the target does not exist yet
      prefs.set("Music", "no");
      prefs.set("Sticker.Fruit", "new");
    }
    EXPECT_TRUE(fs::is_symlink(dir / "prefs.json")) << c.what << ": the link was replaced";
    EXPECT_EQ(platform::FilePreferences(c.target.string(), diag).get("Sticker.Fruit"), "new") << c.what;
    EXPECT_EQ(platform::FilePreferences((dir / "prefs.json").string(), diag).get("Music"), "no") << c.what;
    EXPECT_TRUE(diag.warnings.empty()) << c.what << ": " << diag.warnings[0];
    for (const auto& e : fs::directory_iterator(dir / "real"))
      EXPECT_TRUE(e.path() == c.target || e.path() == c.target.string() + ".lock") << "left behind: " << e.path();
  }
}

// Where no file can be written (its folder is missing), every change is still kept
// while the program runs, and the failure named.
TEST(DamagedPreferences, ChangesThatCannotBeWrittenAreKeptWhileTheProgramRuns) {
  const fs::path file = damageFolder("nowhere") / "missing" / "preferences.json";
  platform::StderrDiagnostics diag(false);
  platform::FilePreferences prefs(file.string(), diag);
  prefs.set("Music", "no");
  prefs.set("Sticker.Fruit", "new");
  EXPECT_EQ(prefs.get("Music"), "no");
  EXPECT_EQ(prefs.get("Sticker.Fruit"), "new");
  ASSERT_FALSE(diag.warnings.empty());
  EXPECT_EQ(diag.warnings[0].rfind(file.string() + ": preferences cannot be written (not found)", 0), 0u)
      << diag.warnings[0];
}

// A folder, a FIFO or a device can never hold the preferences: refused with the reason,
// at once (a FIFO was once opened for reading and waited on for ever), and never written.
TEST(DamagedPreferences, APathThatCanNeverHoldTheFileIsRefused) {
  for (const oddfiles::OddCase& c : oddfiles::kOddCases) {
    const fs::path file = damageFolder("odd") / "preferences.json";
    if (!oddfiles::makeOdd(c.odd, file, engine::readLimit::kPreferences)) continue;
    const bool refused = c.odd == oddfiles::Odd::Fifo || c.odd == oddfiles::Odd::DeviceLink ||
                         c.odd == oddfiles::Odd::Folder;
    const std::optional<std::string> problem = platform::preferencesPathProblem(file.string());
    EXPECT_EQ(problem.has_value(), refused) << c.what;
    if (problem) {
      EXPECT_EQ(problem->rfind(file.string() + ": ", 0), 0u) << *problem;
      EXPECT_NE(problem->find(c.reason), std::string::npos) << *problem;
    }

    platform::StderrDiagnostics diag(false);
    platform::FilePreferences prefs(file.string(), diag);
    if (c.odd == oddfiles::Odd::Missing) {
      EXPECT_TRUE(diag.warnings.empty()) << diag.warnings[0];
    } else {
      ASSERT_EQ(diag.warnings.size(), 1u) << c.what;
      EXPECT_NE(diag.warnings[0].find(c.reason), std::string::npos) << diag.warnings[0];
      if (c.odd == oddfiles::Odd::TooBig) {
        EXPECT_NE(diag.warnings[0].find(oddfiles::sizeAndLimit(engine::readLimit::kPreferences)), std::string::npos)
            << diag.warnings[0];
      }
    }
    prefs.set("Music", "no");
    EXPECT_EQ(prefs.get("Music"), "no") << c.what << ": the change is not kept while the program runs";
    if (refused) {
      EXPECT_FALSE(fs::is_regular_file(file)) << c.what << ": written over";
      EXPECT_TRUE(movedAside(file).empty()) << c.what;
    } else {
      EXPECT_TRUE(fs::is_regular_file(file)) << c.what;
      EXPECT_EQ(movedAside(file).size(), c.odd == oddfiles::Odd::Missing ? 0u : 1u) << c.what;
    }
  }
}

}  // namespace
