// Reads a whole file into a string with C stdio: one read loop, and no iostreams, whose
// locale machinery would be most of the web build's library code.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace engine {

// Why a file cannot be read or written (its error number), in the words of a message to
// the person who named it: "not found", "permission denied", "is a folder", else the
// system's own text.
[[nodiscard]] inline std::string failureReason(int error) {
  switch (error) {
    case 0: return "the reason is not known";
    case ENOENT: return "not found";
    case EACCES:
    case EPERM: return "permission denied";
    case EISDIR: return "is a folder";
    case ENOTDIR: return "a part of the path is not a folder";
    default: return std::strerror(error);
  }
}

// The bytes of the file at `path`; nullopt when it cannot be opened or read, and then,
// when `error` is given, the system's error number in it (never 0; see failureReason).
[[nodiscard]] inline std::optional<std::string> readFile(const std::string& path, int* error = nullptr) {
  errno = 0;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    if (error) *error = errno != 0 ? errno : EIO;
    return std::nullopt;
  }
  std::string text;
  char chunk[16384];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, f)) > 0;) text.append(chunk, got);
  const int failed = std::ferror(f) != 0 ? (errno != 0 ? errno : EIO) : 0;
  std::fclose(f);
  if (failed != 0) {
    if (error) *error = failed;
    return std::nullopt;
  }
  return text;
}

}  // namespace engine
