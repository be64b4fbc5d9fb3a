#include "platform/common/file_preferences.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/read_file.h"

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

bool FilePreferences::parse(const std::string& text, std::map<std::string, std::string, std::less<>>& out) {
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(std::string_view(text));
  } catch (const nlohmann::json::exception&) {  // also numbers too large for a double
    return false;
  }
  if (!j.is_object()) return false;
  std::map<std::string, std::string, std::less<>> values;
  for (const auto& [k, v] : j.items()) {
    if (!v.is_string()) return false;
    values[k] = v.get<std::string>();
  }
  out = std::move(values);
  return true;
}

std::string FilePreferences::format(const std::map<std::string, std::string, std::less<>>& values) {
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [k, v] : values) j[k] = v;
  return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";  // non-UTF-8 bytes become U+FFFD
}

FilePreferences::FilePreferences(std::string path, engine::Diagnostics& diag) : path_(std::move(path)), diag_(diag) {
  removeStaleTemporaryFiles(path_);
  int error = 0;
  const std::optional<std::string> text = engine::readFile(path_, &error);
  if (!text) {
    if (error != ENOENT)  // no file yet is an empty store
      diag_.warn(path_ + ": preferences cannot be read (" + engine::failureReason(error) + "); using defaults");
    return;
  }
  if (!parse(*text, values_)) {
    values_.clear();
    diag_.warn(path_ + ": preferences file is damaged; using defaults, it is rewritten at the next change");
  }
}

std::string FilePreferences::get(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? std::string() : it->second;
}

void FilePreferences::set(std::string_view key, std::string_view value) {
  values_[std::string(key)] = std::string(value);
  write();
}

bool FilePreferences::write() {
  if (writeFileAtomically(path_, format(values_))) return true;
  diag_.warn(path_ + ": preferences cannot be written (" + engine::failureReason(errno) + ")");
  return false;
}

}  // namespace platform
