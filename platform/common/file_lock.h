// An exclusive lock between processes on a file, taken with flock on a lock file beside it
// ("<file>.lock"), so that two programs changing one file take turns: each reads the file,
// changes its own part and writes it back while the other waits.
#pragma once

#include <string>

namespace platform {

class FileLock {
 public:
  // Waits for the lock on `file`; held() is false (with errno set) when the lock file
  // cannot be made or locked, e.g. in a folder that cannot be written.
  explicit FileLock(const std::string& file);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  [[nodiscard]] bool held() const noexcept { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace platform
