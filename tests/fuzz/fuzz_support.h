// What every fuzz target shares: a check that stops the run with a message (libFuzzer
// keeps the input that made it fail), counters printed at exit for the summary, and
// the game's content held in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/scene_catalogue.h"

namespace fuzz {

// Stops the run when `ok` is false: the message, then abort (libFuzzer saves the input).
void require(bool ok, std::string_view what, std::string_view detail = {});

// Runs and rejections of one target, printed as "FUZZ-STATS target=T runs=N rejected=M"
// when the process ends.
struct Stats {
  explicit Stats(const char* target_);
  ~Stats();
  Stats(const Stats&) = delete;
  Stats& operator=(const Stats&) = delete;
  const char* target;
  long long runs = 0;
  long long rejected = 0;
};

// True when `message` starts with "<file>: " and says something after it. (Messages quote
// the names they reject as written, so a name holding a line break breaks the line.)
[[nodiscard]] bool namesFile(std::string_view message, std::string_view file);

// A file of the checkout, by its path from the top ("content/settings.json").
[[nodiscard]] std::string sourcePath(const std::string& relative);
// The whole file; empty when it cannot be read.
[[nodiscard]] std::string readText(const std::string& path);

// Files of a content folder held in memory (the prefabs and the animation clips), so a
// run reads no disk.
class MemoryContent {
 public:
  explicit MemoryContent(const std::string& dir);
  void add(const std::string& relativePath, std::string text) { files_[relativePath] = std::move(text); }
  // A source over the files; `displayPrefix` is put before paths in messages.
  [[nodiscard]] engine::ContentSource source(const std::string& displayPrefix) const;

 private:
  std::map<std::string, std::string> files_;
};

}  // namespace fuzz
