// Files no reader should wait on or swallow, put where a test's reader looks: a FIFO, a
// link to /dev/zero, a folder, a file over the reader's limit, no file, a file without
// read permission. Each row says what the reader's message must say about it.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

namespace oddfiles {

enum class Odd { Fifo, DeviceLink, Folder, TooBig, Missing, Unreadable };

struct OddCase {
  const char* what;
  Odd odd;
  const char* reason;  // a part of the message
};

inline constexpr OddCase kOddCases[] = {
    {"a FIFO", Odd::Fifo, "is a FIFO, not a regular file"},
    {"a link to /dev/zero", Odd::DeviceLink, "is a device, not a regular file"},
    {"a folder", Odd::Folder, "is a folder"},
    {"a file over the limit", Odd::TooBig, "too big: "},
    {"no file", Odd::Missing, "not found"},
    {"a file without read permission", Odd::Unreadable, "permission denied"},
};

// Puts `odd` at `path` in place of what was there; a file over the limit is one byte over
// `limit` (sparse: made at once whatever the limit). False when it cannot be made here:
// root reads a file without read permission all the same.
inline bool makeOdd(Odd odd, const std::filesystem::path& path, std::size_t limit) {
  namespace fs = std::filesystem;
  fs::remove_all(path);
  fs::create_directories(path.parent_path());
  switch (odd) {
    case Odd::Fifo: return ::mkfifo(path.c_str(), 0600) == 0;
    case Odd::DeviceLink: fs::create_symlink("/dev/zero", path); return true;
    case Odd::Folder: return fs::create_directory(path);
    case Odd::TooBig:
      std::ofstream(path) << "{}";
      fs::resize_file(path, limit + 1);
      return true;
    case Odd::Missing: return true;
    case Odd::Unreadable:
      std::ofstream(path) << "{}";
      fs::permissions(path, fs::perms::none);
      return ::geteuid() != 0;
  }
  return false;
}

// The size and the limit a message about a file over `limit` names.
inline std::string sizeAndLimit(std::size_t limit) {
  return std::to_string(limit + 1) + " bytes, more than the limit of " + std::to_string(limit);
}

}  // namespace oddfiles
