// Two windows of the game on one preferences file: each change keeps what the other
// wrote, and each window reads what the other changed.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/common/file_preferences.h"
#include "platform/common/stderr_diagnostics.h"

namespace {

namespace fs = std::filesystem;

std::string sharedFile(const char* name) {
  const fs::path dir = fs::temp_directory_path() / ("shared_prefs_test_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::remove(dir / name);
  return (dir / name).string();
}

// Window A wins a sticker, B switches the sound off, A wins another: in both orders
// neither loses the other's change, and each reads the other's.
TEST(SharedPreferences, TwoStoresOnOneFileKeepEachOthersChanges) {
  const std::string path = sharedFile("two.json");
  platform::StderrDiagnostics diag(false);
  platform::FilePreferences a(path, diag), b(path, diag);
  a.set("Sticker.Fruit", "new");
  b.set("Music", "no");
  EXPECT_EQ(a.get("Music"), "no") << "A does not see B's sound switch";
  a.set("Sticker.Toys", "new");
  EXPECT_EQ(b.get("Sticker.Fruit"), "new") << "B does not see A's sticker";
  EXPECT_EQ(b.get("Sticker.Toys"), "new");
  b.set("Music", "yes");
  a.set("Sticker.Fruit", "yes");
  const platform::FilePreferences later(path, diag);
  EXPECT_EQ(later.get("Music"), "yes") << "A's sticker write undid B's sound switch";
  EXPECT_EQ(later.get("Sticker.Fruit"), "yes");
  EXPECT_EQ(later.get("Sticker.Toys"), "new") << "B's sound switch lost A's sticker";
  EXPECT_TRUE(diag.warnings.empty());
}

// Two processes each write keys of their own as fast as they can, released together:
// without the lock each would write back a file read before the other's last change.
TEST(SharedPreferences, TwoProcessesWritingAtOnceLoseNoKey) {
  const std::string path = sharedFile("processes.json");
  constexpr int kKeys = 60;
  int start[2];
  ASSERT_EQ(::pipe(start), 0);
  pid_t children[2];
  for (int w = 0; w < 2; ++w) {
    children[w] = ::fork();
    ASSERT_GE(children[w], 0);
    if (children[w] == 0) {
      ::close(start[1]);
      char go = 0;
      if (::read(start[0], &go, 1) != 0) ::_exit(3);  // waits for the pipe to close
      platform::StderrDiagnostics quiet(false);
      platform::FilePreferences prefs(path, quiet);
      for (int k = 0; k < kKeys; ++k) prefs.set("w" + std::to_string(w) + "." + std::to_string(k), "x");
      ::_exit(quiet.warnings.empty() ? 0 : 4);
    }
  }
  ::close(start[0]);
  ::close(start[1]);  // both go
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed";
  }
  platform::StderrDiagnostics diag(false);
  const platform::FilePreferences prefs(path, diag);
  int lost = 0;
  for (int w = 0; w < 2; ++w)
    for (int k = 0; k < kKeys; ++k) lost += prefs.get("w" + std::to_string(w) + "." + std::to_string(k)).empty();
  EXPECT_EQ(lost, 0);
  EXPECT_TRUE(diag.warnings.empty());
}

}  // namespace
