#include "engine/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace engine {

namespace {

std::optional<std::string> failed(ReadError* error, int code, std::string reason) {
  if (error) *error = ReadError{code, std::move(reason)};
  return std::nullopt;
}

std::optional<std::string> failed(ReadError* error, int code) { return failed(error, code, failureReason(code)); }

std::string tooBig(unsigned long long size, std::size_t limit) {
  return "too big: " + std::to_string(size) + " bytes, more than the limit of " + std::to_string(limit);
}

// The words for a file that is neither regular nor a folder.
std::string notRegular(mode_t mode) {
  if (S_ISFIFO(mode)) return "is a FIFO, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
  if (S_ISSOCK(mode)) return "is a socket, not a regular file";
  return "is not a regular file";
}

// Closes the descriptor when it goes out of scope, whichever way the read ends.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::string failureReason(int error) {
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

std::optional<std::string> readFile(const std::string& path, std::size_t limit, ReadError* error) {
  // O_NONBLOCK: opening a FIFO would otherwise wait for a writer for ever. What it opened
  // is looked at before a byte is read.
  const Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
  if (file.fd < 0) return failed(error, errno != 0 ? errno : EIO);
  struct stat st {};
  if (::fstat(file.fd, &st) != 0) return failed(error, errno != 0 ? errno : EIO);
  if (S_ISDIR(st.st_mode)) return failed(error, EISDIR);
  if (!S_ISREG(st.st_mode)) return failed(error, EINVAL, notRegular(st.st_mode));
  const auto size = static_cast<unsigned long long>(st.st_size);
  if (size > limit) return failed(error, EFBIG, tooBig(size, limit));

  // The size is only a hint (the file may grow while it is read): the loop stops one byte
  // past the limit at most.
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  std::size_t got = 0;
  for (;;) {
    if (got == text.size()) {
      if (got > limit) return failed(error, EFBIG, tooBig(got, limit));
      text.resize(std::min(limit + 1, got * 2 + 4096));
    }
    const ssize_t n = ::read(file.fd, text.data() + got, text.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return failed(error, errno != 0 ? errno : EIO);
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got > limit) return failed(error, EFBIG, tooBig(got, limit));
  text.resize(got);
  return text;
}

}  // namespace engine
