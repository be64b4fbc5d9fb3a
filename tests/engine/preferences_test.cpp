// Preferences persist across restarts, are written atomically, and a damaged file
// falls back to the defaults.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/headless/file_preferences.h"
#include "platform/headless/headless_services.h"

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
  headless::StderrDiagnostics diag(false);
  {
    headless::FilePreferences p(path, diag);
    EXPECT_EQ(p.get("Music"), "");
    p.set("Music", "no");
  }
  headless::FilePreferences again(path, diag);
  EXPECT_EQ(again.get("Music"), "no");
  EXPECT_EQ(again.get("Other"), "");
  EXPECT_TRUE(diag.warnings.empty());
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST(Preferences, DamagedFileFallsBackToDefaultsWithOneMessageAndIsRewritten) {
  const std::string path = tempDir() + "/damaged.json";
  for (const char* damage : {"{\"Music\": ", "[1, 2]", "{\"Music\": 3}", "\x01\x02garbage"}) {
    { std::ofstream(path, std::ios::binary) << damage; }
    headless::StderrDiagnostics diag(false);
    headless::FilePreferences p(path, diag);
    EXPECT_EQ(p.get("Music"), "") << damage;
    EXPECT_EQ(diag.warnings.size(), 1u) << damage;
    p.set("Music", "yes");
    headless::StderrDiagnostics diag2(false);
    headless::FilePreferences reread(path, diag2);
    EXPECT_EQ(reread.get("Music"), "yes");
    EXPECT_TRUE(diag2.warnings.empty());
  }
}

// A sticker won earlier is kept through every kill, while the writer goes on writing
// the sound switch and marking the sticker as shown.
TEST(Preferences, AKilledWriterLeavesTheOldOrTheNewValue) {
  const std::string path = tempDir() + "/torn.json";
  headless::SeededRandom rng(5);
  headless::StderrDiagnostics diag(false);
  {
    headless::FilePreferences p(path, diag);
    p.set("Music", "value-0");
    p.set("Sticker.Winter", "new");
  }
  int survived = 0;
  for (int round = 1; round <= 200; ++round) {
    const std::string before = headless::FilePreferences(path, diag).get("Music");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      headless::StderrDiagnostics quiet(false);
      headless::FilePreferences p(path, quiet);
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
    headless::StderrDiagnostics check(false);
    const std::string after = headless::FilePreferences(path, check).get("Music");
    EXPECT_TRUE(check.warnings.empty()) << "round " << round << ": the file was torn";
    EXPECT_TRUE(after == before || after.rfind("value-" + std::to_string(round), 0) == 0) << "round " << round;
    const std::string sticker = headless::FilePreferences(path, check).get("Sticker.Winter");
    EXPECT_TRUE(sticker == "new" || sticker == "yes") << "round " << round << ": the sticker was lost";
    ++survived;
  }
  EXPECT_EQ(survived, 200);
}
