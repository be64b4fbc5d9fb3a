// Preferences persist across restarts, are written atomically through a temporary file
// that no planted link can redirect, and a damaged or unreadable file falls back to the
// defaults with a message that says why.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "platform/common/file_preferences.h"
#include "platform/common/seeded_random.h"
#include "platform/common/stderr_diagnostics.h"

namespace {
std::string tempDir() {
  auto dir = std::filesystem::temp_directory_path() / ("prefs_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir.string();
}
}  // namespace

TEST(Preferences, SurviveARestartAndAMissingKeyIsEmpty) {
  const std::string path = tempDir() + "/restart.json";
  std::filesystem::remove(path);
  platform::StderrDiagnostics diag(false);
  {
    platform::FilePreferences p(path, diag);
    EXPECT_EQ(p.get("Music"), "");
    p.set("Music", "no");
  }
  platform::FilePreferences again(path, diag);
  EXPECT_EQ(again.get("Music"), "no");
  EXPECT_EQ(again.get("Other"), "");
  EXPECT_TRUE(diag.warnings.empty());
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST(Preferences, DamagedFileFallsBackToDefaultsWithOneMessageAndIsRewritten) {
  const std::string path = tempDir() + "/damaged.json";
  for (const char* damage : {"{\"Music\": ", "[1, 2]", "{\"Music\": 3}", "\x01\x02garbage"}) {
    { std::ofstream(path, std::ios::binary) << damage; }
    platform::StderrDiagnostics diag(false);
    platform::FilePreferences p(path, diag);
    EXPECT_EQ(p.get("Music"), "") << damage;
    EXPECT_EQ(diag.warnings.size(), 1u) << damage;
    p.set("Music", "yes");
    platform::StderrDiagnostics diag2(false);
    platform::FilePreferences reread(path, diag2);
    EXPECT_EQ(reread.get("Music"), "yes");
    EXPECT_TRUE(diag2.warnings.empty());
  }
}

// A sticker won earlier is kept through every kill, while the writer goes on writing
// the sound switch and marking the sticker as shown.
TEST(Preferences, AKilledWriterLeavesTheOldOrTheNewValue) {
  const std::string path = tempDir() + "/torn.json";
  platform::SeededRandom rng(5);
  platform::StderrDiagnostics diag(false);
  {
    platform::FilePreferences p(path, diag);
    p.set("Music", "value-0");
    p.set("Sticker.Winter", "new");
  }
  int survived = 0;
  for (int round = 1; round <= 200; ++round) {
    const std::string before = platform::FilePreferences(path, diag).get("Music");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      platform::StderrDiagnostics quiet(false);
      platform::FilePreferences p(path, quiet);
      // A long value makes the write take a while, so kills land inside it.
      for (int i = 0;; ++i) {
        p.set("Music", "value-" + std::to_string(round) + std::string(4096, 'x') + std::to_string(i));
        p.set("Sticker.Winter", i % 2 ? "new" : "yes");
      }
    }
    ::usleep(static_cast<useconds_t>(rng.range(0, 3000)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    platform::StderrDiagnostics check(false);
    const std::string after = platform::FilePreferences(path, check).get("Music");
    EXPECT_TRUE(check.warnings.empty()) << "round " << round << ": the file was torn";
    EXPECT_TRUE(after == before || after.rfind("value-" + std::to_string(round), 0) == 0) << "round " << round;
    const std::string sticker = platform::FilePreferences(path, check).get("Sticker.Winter");
    EXPECT_TRUE(sticker == "new" || sticker == "yes") << "round " << round << ": the sticker was lost";
    ++survived;
  }
  EXPECT_EQ(survived, 200);
}

// A link planted where the temporary file was once written (or a file there) is never
// written through: its target keeps its bytes, and the preferences still land.
TEST(Preferences, APlantedLinkIsNeverWrittenThrough) {
  const std::string dir = tempDir() + "/planted";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/prefs.json", victim = dir + "/victim.txt";
  { std::ofstream(victim) << "precious"; }
  std::filesystem::create_symlink(victim, path + ".tmp");
  platform::StderrDiagnostics diag(false);
  platform::FilePreferences prefs(path, diag);
  prefs.set("Music", "no");
  prefs.set("Music", "yes");

  std::ifstream in(victim);
  const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "precious");
  EXPECT_EQ(platform::FilePreferences(path, diag).get("Music"), "yes");
  EXPECT_FALSE(std::filesystem::is_symlink(path));
  EXPECT_TRUE(diag.warnings.empty());
  for (const auto& e : std::filesystem::directory_iterator(dir))  // the lock file stays, empty, for the next writer
    EXPECT_TRUE(e.path() == path || e.path() == victim || e.path() == path + ".lock") << "left behind: " << e.path();
}

// Temporary files whose writer was killed are removed at the next start; a living
// writer's, and other files', are left alone.
TEST(Preferences, StaleTemporaryFilesAreRemovedAtStart) {
  const std::string dir = tempDir() + "/stale";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/prefs.json";
  const pid_t gone = ::fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  const std::string dead = path + ".tmp-" + std::to_string(gone) + "-Ab12Cd";
  const std::string living = path + ".tmp-" + std::to_string(::getpid()) + "-Ef34Gh";
  const std::string oldName = path + ".tmp", other = dir + "/other.json.tmp-1-abcdef", odd = path + ".tmp-x";
  for (const std::string& f : {dead, living, oldName, other, odd}) std::ofstream(f) << "{}";

  platform::StderrDiagnostics diag(false);
  platform::FilePreferences prefs(path, diag);
  EXPECT_FALSE(std::filesystem::exists(dead));
  EXPECT_FALSE(std::filesystem::exists(oldName));
  EXPECT_FALSE(std::filesystem::exists(odd));
  EXPECT_TRUE(std::filesystem::exists(living));
  EXPECT_TRUE(std::filesystem::exists(other));
}

// A preferences path that cannot be read says which and why; a missing one is an empty
// store without a word.
TEST(Preferences, AnUnreadablePathNamesItsReason) {
  const std::string dir = tempDir() + "/unreadable";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir + "/folder.json");
  struct Case {
    std::string path, reason;
  };
  const Case cases[] = {{dir + "/folder.json", "(is a folder)"},
                        {dir + "/missing.json", ""},
                        {dir + "/folder.json/../missing/prefs.json", ""}};
  for (const Case& c : cases) {
    platform::StderrDiagnostics diag(false);
    platform::FilePreferences prefs(c.path, diag);
    EXPECT_EQ(prefs.get("Music"), "");
    if (c.reason.empty()) {
      EXPECT_TRUE(diag.warnings.empty()) << c.path;
      continue;
    }
    ASSERT_EQ(diag.warnings.size(), 1u) << c.path;
    EXPECT_EQ(diag.warnings[0].rfind(c.path + ": ", 0), 0u) << diag.warnings[0];
    EXPECT_NE(diag.warnings[0].find(c.reason), std::string::npos) << diag.warnings[0];
  }
}
