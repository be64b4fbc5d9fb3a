#include "platform/common/file_preferences.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <utility>

#include "engine/read_file.h"
#include "platform/common/file_lock.h"

namespace platform {

namespace {
bool writeAll(int fd, const std::string& text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// The folder of `path` ("." for a bare file name) and the file's own name.
std::pair<std::string, std::string> splitPath(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// A path that can never hold the file: a folder, a FIFO, a device.
bool cannotHoldFile(const engine::ReadError& error) { return error.code == EISDIR || error.code == EINVAL; }

// The identity of the file `path` names (links followed); nothing when there is none.
std::optional<FileIdentity> identityOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileIdentity{st.st_dev, st.st_ino, st.st_size,
                      static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec};
}

// Where a damaged `file` is moved: "<file>.damaged-<UTC time>", with "-2", "-3", ... after
// it when that name is taken.
std::string asideName(const std::string& file) {
  char stamp[32] = "unknown-time";
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  if (::gmtime_r(&now, &utc)) std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  const std::string base = file + ".damaged-" + stamp;
  std::string name = base;
  struct stat st {};
  for (int n = 2; ::lstat(name.c_str(), &st) == 0; ++n) name = base + "-" + std::to_string(n);
  return name;
}

// The temporary files of `path` are "<path>.tmp-<pid of the writer>-<six random characters>"
// (the same holds for the file's bare name).
std::string temporaryPrefix(const std::string& path) { return path + ".tmp-"; }
}  // namespace

bool writeFileAtomically(const std::string& path, const std::string& text) {
  // A name of its own, made by mkstemp with O_CREAT|O_EXCL: never a link or a file that
  // was there before, whatever was planted in the folder.
  std::string tmp = temporaryPrefix(path) + std::to_string(::getpid()) + "-XXXXXX";
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) return false;
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  const bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
  const int saved = errno;
  ::close(fd);
  if (!ok) {
    ::unlink(tmp.c_str());
    errno = saved;
    return false;
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    const int e = errno;
    ::unlink(tmp.c_str());
    errno = e;
    return false;
  }
  const int dfd = ::open(splitPath(path).first.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

void removeStaleTemporaryFiles(const std::string& path) {
  const auto [folder, name] = splitPath(path);
  const std::string prefix = temporaryPrefix(name);
  const std::string oldFixedName = name + ".tmp";  // what earlier versions wrote through
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), last; !ec && it != last; it.increment(ec)) {
    const std::filesystem::path& entry = it->path();
    const std::string file = entry.filename().string();
    bool stale = file == oldFixedName;
    if (file.rfind(prefix, 0) == 0) {
      // A writer that is gone left it (killed between creating and renaming it).
      const std::string rest = file.substr(prefix.size());
      char* end = nullptr;
      const long pid = std::strtol(rest.c_str(), &end, 10);
      stale = pid <= 0 || *end != '-' || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
    }
    // unlink removes a link itself, never what it points to.
    if (stale) ::unlink(entry.c_str());
  }
}

std::string followLinks(const std::string& path) {
  std::string p = path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(p.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) return p;
    target.resize(static_cast<std::size_t>(n));
    p = target[0] == '/' ? target : splitPath(p).first + "/" + target;
  }
  return p;
}

std::optional<std::string> preferencesPathProblem(const std::string& path) {
  engine::ReadError error;
  if (engine::readFile(path, engine::readLimit::kPreferences, &error) || !cannotHoldFile(error)) return std::nullopt;
  return path + ": the preferences cannot be kept there (" + error.reason + ")";
}

FilePreferences::FilePreferences(std::string path, engine::Diagnostics& diag, PreferencesReader reader)
    : path_(std::move(path)), diag_(diag), reader_(std::move(reader)) {
  removeStaleTemporaryFiles(followLinks(path_));
  readFrom_ = identityOf(path_);
  engine::ReadError error;
  const std::optional<std::string> text = reader_(path_, engine::readLimit::kPreferences, &error);
  if (!text) {
    if (error.code == ENOENT) return;  // no file yet is an empty store
    if (cannotHoldFile(error))
      diag_.warn(path_ + ": preferences cannot be kept there (" + error.reason + "); the choices are not remembered");
    else
      diag_.warn(path_ + ": preferences cannot be read (" + error.reason +
                 "); using defaults, and the file is moved aside before a change is written");
    return;
  }
  ParsedPreferences parsed = parsePreferences(*text);
  values_ = std::move(parsed.values);
  if (!parsed.problem.empty())
    diag_.warn(path_ + ": preferences file is damaged (" + parsed.problem + "); keeping its " +
               std::to_string(values_.size()) + " good values, and the file is moved aside before a change is written");
}

void FilePreferences::refresh() const {
  const std::optional<FileIdentity> now = identityOf(path_);
  if (now == readFrom_) return;
  readFrom_ = now;
  if (!now) {  // the file was removed
    values_.clear();
    return;
  }
  // Another program changed it. A file that cannot be read now keeps what was read last.
  if (const std::optional<std::string> text = reader_(path_, engine::readLimit::kPreferences, nullptr))
    values_ = parsePreferences(*text).values;
}

std::string FilePreferences::get(std::string_view key) const {
  refresh();
  auto it = values_.find(key);
  return it == values_.end() ? std::string() : it->second;
}

void FilePreferences::set(std::string_view key, std::string_view value) {
  const std::string target = followLinks(path_);
  // Without the lock (a folder that cannot be written, a file system without locks) the
  // write goes ahead all the same: alone, it is as safe as before.
  const FileLock lock(target);
  engine::ReadError error;
  const std::optional<std::string> text = reader_(target, engine::readLimit::kPreferences, &error);
  PreferenceValues current;
  bool canWrite = true;
  if (text) {
    ParsedPreferences parsed = parsePreferences(*text);
    current = std::move(parsed.values);
    if (!parsed.problem.empty()) canWrite = moveAside(target, "is damaged: " + parsed.problem);
  } else if (cannotHoldFile(error)) {
    if (!refusedWrite_) diag_.warn(path_ + ": preferences cannot be written (" + error.reason + ")");
    refusedWrite_ = true;
    canWrite = false;
  } else if (error.code != ENOENT) {
    // Nothing of it is known: what this program holds is written, the file kept aside.
    current = values_;
    canWrite = moveAside(target, "cannot be read: " + error.reason);
  } else if (!readFrom_) {
    current = values_;  // no file was ever seen: what earlier changes that could not be written left
  }
  current[std::string(key)] = std::string(value);
  values_ = std::move(current);
  if (!canWrite) return;
  if (!writeFileAtomically(target, formatPreferences(values_))) {
    diag_.warn(path_ + ": preferences cannot be written (" + engine::failureReason(errno) + ")");
    return;
  }
  readFrom_ = identityOf(path_);
}

bool FilePreferences::moveAside(const std::string& target, const std::string& why) {
  const std::string aside = asideName(target);
  if (::rename(target.c_str(), aside.c_str()) != 0) {
    if (!refusedWrite_)
      diag_.warn(path_ + ": preferences file " + why + "; it cannot be moved aside to " + aside + " (" +
                 engine::failureReason(errno) + "), so it is not written over");
    refusedWrite_ = true;
    return false;
  }
  diag_.warn(path_ + ": preferences file " + why + "; moved it to " + aside + ", and a new one is written");
  return true;
}

}  // namespace platform
