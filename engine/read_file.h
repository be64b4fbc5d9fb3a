// Reads a whole file into a string, safely whatever the path names: only a regular file is
// read (a FIFO, a device or a folder is refused at once, never waited on), and never more
// than a limit chosen for its kind. One read loop over a file descriptor, and no
// iostreams, whose locale machinery would be most of the web build's library code.
#pragma once

#include <cerrno>
#include <cstddef>
#include <optional>
#include <string>

namespace engine {

// The most bytes each kind of file may have: far above the biggest real one, far below
// what would hurt a phone.
namespace readLimit {
inline constexpr std::size_t kPreferences = std::size_t{1} << 20;  // a few hundred bytes in use
inline constexpr std::size_t kSettings = std::size_t{1} << 20;     // under a kilobyte in use
inline constexpr std::size_t kContent = std::size_t{16} << 20;     // scenes, recipes, atlas index: 35 KB at most
inline constexpr std::size_t kScript = std::size_t{64} << 20;      // test and bench scripts: a few KB
inline constexpr std::size_t kAtlasPage = std::size_t{32} << 20;   // 340 KB at most
}  // namespace readLimit

// Why a file was not read: the error number (the system's, or EISDIR for a folder, EINVAL
// for another kind of file that is not a regular file, EFBIG for one over its limit) and
// the words for a message to the person who named it ("not found", "is a FIFO, not a
// regular file", "too big: 52428800 bytes, more than the limit of 1048576").
struct ReadError {
  int code = 0;
  std::string reason;
};

// Why a file cannot be read or written (its error number), in the words of a message to
// the person who named it: "not found", "permission denied", "is a folder", else the
// system's own text.
[[nodiscard]] std::string failureReason(int error);

// The bytes of the regular file at `path`, at most `limit` of them; nullopt when it is
// missing, not a regular file, too big or cannot be read, and then, when `error` is given,
// why in it (its code never 0).
[[nodiscard]] std::optional<std::string> readFile(const std::string& path, std::size_t limit,
                                                  ReadError* error = nullptr);

}  // namespace engine
