/*
 * Gives the tests scratch folders, whole-file reading and writing, and a way to run a program and
 * collect what it prints. run_program forks, sends the child's two output streams into files of a
 * TempDir, waits for the child and then reads the files back, so the capture folder has to live
 * until both are read. Failures of the helpers themselves are thrown as exceptions; a failure of
 * the program run shows in its exit code.
 */
#include "tool_test_support.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tool_tests {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tools_tests_XXXXXX").string();
  // mkdtemp creates the folder and writes its real name over the six X's, so it needs a writable
  // buffer, and the pattern holds the final path afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

RunResult run_program(const std::string& program, const std::vector<std::string>& args) {
  const TempDir capture;
  const std::string out_file = (capture / "out").string();
  const std::string err_file = (capture / "err").string();

  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // The child leaves with _exit so that it neither flushes buffers copied from the test program
    // nor runs its exit handlers.
    if (!std::freopen(out_file.c_str(), "w", stdout) || !std::freopen(err_file.c_str(), "w", stderr)) _exit(127);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only when the program could not be started.
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) throw std::runtime_error("waitpid failed");
  RunResult result;
  // A program ended by a signal has no exit code and is reported as -1.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = read_text(out_file);
  result.err = read_text(err_file);
  return result;
}

std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string read_text(const std::filesystem::path& path) {
  const auto bytes = read_bytes(path);
  return {bytes.begin(), bytes.end()};
}

void write_text(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string source_path(const std::string& relative) { return std::string(GAME_SOURCE_ROOT) + "/" + relative; }

}  // namespace tool_tests
