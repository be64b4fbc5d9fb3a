/*
 * Loads a JSON object of strings into a map at construction, answers reads from that map, and
 * writes the whole map out on every set. Each write fills a temporary file, flushes it and renames
 * it over the target, so the old file stays intact until the new one is complete. Failures come
 * back as false with errno kept for the warning. A value that could not be written stays in memory
 * and goes out with the next successful write.
 */
#include "platform/headless/file_preferences.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace headless {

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
    // write() may take only part of the text: if 60 of 100 bytes went out, the next pass sends the
    // remaining 40.
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}
}  // namespace

bool writeFileAtomically(const std::string& path, const std::string& text) {
  // The temporary file shares the target's folder because rename cannot cross file systems.
  const std::string tmp = path + ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // Flushing must precede the rename, or a crash could leave the final name on data that never
  // reached the disk.
  const bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
  // close and unlink can change errno, so the first failure's reason is saved before them.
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
  // The rename is an entry in the folder, which needs its own flush. "/a.json" gives "/", "a.json"
  // gives ".". A failure here is not reported, as the new file is already in place.
  const auto slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

bool FilePreferences::parse(const std::string& text, std::map<std::string, std::string, std::less<>>& out) {
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception&) {  // also numbers too large for a double
    return false;
  }
  if (!j.is_object()) return false;
  // Values are collected apart, so out stays untouched when a later entry is not a string.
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
  std::ifstream in(path_, std::ios::binary);
  if (!in) {
    if (errno != ENOENT) diag_.warn(path_ + ": preferences cannot be read (" + std::strerror(errno) + "); using defaults");
    return;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  if (!parse(ss.str(), values_)) {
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
  diag_.warn(path_ + ": preferences cannot be written (" + std::strerror(errno) + ")");
  return false;
}

}  // namespace headless
