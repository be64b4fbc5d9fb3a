// Reads a whole file into a string with C stdio: one read loop, and no iostreams, whose
// locale machinery would be most of the web build's library code.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace engine {

// The bytes of the file at `path`; nullopt when it cannot be opened or read.
[[nodiscard]] inline std::optional<std::string> readFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  std::string text;
  char chunk[16384];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, f)) > 0;) text.append(chunk, got);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return std::nullopt;
  return text;
}

}  // namespace engine
