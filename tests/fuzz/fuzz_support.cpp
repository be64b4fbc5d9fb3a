/*
 * Gives the fuzz targets a check that aborts, run counters, and content read once from disk and
 * then served from memory. A MemoryContent reads its folder when constructed, and the sources it
 * hands out look files up in its map, so it has to outlive them. A failed check aborts, which
 * skips destructors, so that run prints no counters.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fuzz {

void require(bool ok, std::string_view what, std::string_view detail) {
  if (ok) return;
  // A string_view need not end in a null, so its length is passed along.
  std::fprintf(stderr, "\nfuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
  if (!detail.empty()) std::fprintf(stderr, "  %.*s\n", static_cast<int>(detail.size()), detail.data());
  std::abort();
}

Stats::Stats(const char* target_) : target(target_) {}

Stats::~Stats() {
  std::fprintf(stderr, "FUZZ-STATS target=%s runs=%lld rejected=%lld\n", target, runs, rejected);
}

bool namesFile(std::string_view message, std::string_view file) {
  if (message.substr(0, file.size()) != file) return false;
  const std::string_view rest = message.substr(file.size());
  // For a.json, "a.json: x" passes and "a.json: " does not, as nothing follows the space.
  return rest.size() > 2 && rest.substr(0, 2) == ": ";
}

std::string sourcePath(const std::string& relative) { return std::string(FUZZ_SOURCE_DIR) + "/" + relative; }

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

MemoryContent::MemoryContent(const std::string& dir) {
  namespace fs = std::filesystem;
  const auto read = [](const fs::path& p) { return readText(p.string()); };
  const fs::path root(dir);
  // A folder without clips or prefabs is accepted and gives fewer files.
  if (fs::exists(root / "animations.json")) files_["animations.json"] = read(root / "animations.json");
  if (fs::is_directory(root / "prefabs"))
    for (const auto& e : fs::directory_iterator(root / "prefabs"))
      if (e.path().extension() == ".json") files_["prefabs/" + e.path().filename().string()] = read(e.path());
}

engine::ContentSource MemoryContent::source(const std::string& displayPrefix) const {
  engine::ContentSource s;
  s.displayPrefix = displayPrefix;
  s.read = [this](const std::string& rel) -> std::optional<std::string> {
    auto it = files_.find(rel);
    if (it == files_.end()) return std::nullopt;
    return it->second;
  };
  return s;
}

}  // namespace fuzz
