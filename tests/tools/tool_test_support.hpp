// Helpers for the asset tool tests: scratch folders, files and running the
// tool programs the way the build does.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tool_tests {

// A fresh folder under the system temp folder, removed on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

struct RunResult {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Runs a program with arguments (no shell interpretation of them) and
// collects its exit code and output.
RunResult run_program(const std::string& program, const std::vector<std::string>& args);

std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path);
std::string read_text(const std::filesystem::path& path);
void write_text(const std::filesystem::path& path, const std::string& text);

std::string source_path(const std::string& relative);

}  // namespace tool_tests
