// The preferences file. A damaged file gives one message naming it, keeps every good
// value, and is moved aside whole before the next change is written; what is kept reads
// back the same after it is written out. Input: the file's text; its first line also serves as a key and a value
// to store (game-sim's `pref KEY VALUE` takes them from a script). Inputs are changed as
// JSON trees with the keys and values of the game's preferences, and often byte by byte.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "fuzz_support.h"
#include "json_mutator.h"
#include "platform/common/file_preferences.h"
#include "platform/common/stderr_diagnostics.h"

namespace {

fuzz::Stats stats("preferences");

const std::string& filePath() {
  static const std::string path = [] {
    // In memory where there is a tmpfs: every change is flushed to disk, which is slow.
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                                  : std::filesystem::temp_directory_path();
    const auto dir = base / ("fuzz-prefs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return (dir / "prefs.json").string();
  }();
  return path;
}

const fuzz::JsonVocabulary& words() {
  static const fuzz::JsonVocabulary w = [] {
    fuzz::JsonVocabulary v;
    v.learnFolder(fuzz::sourcePath("tests/fuzz/seeds/preferences"));
    for (const char* key : {"Music", "Sound", "", "\u00e9t\u00e9", "a b"}) v.addKey("", key);
    for (const char* value : {"yes", "no", "", "\n", "0"}) v.addValue("", "Music", value);
    return v;
  }();
  return w;
}

bool validUtf8(const std::string& s) {
  try {
    (void)nlohmann::json(s).dump();
    return true;
  } catch (const nlohmann::json::type_error&) {
    return false;
  }
}

void writeFile(const std::string& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ++stats.runs;

  // Parsing alone: every value kept is a text, and what is kept reads back the same.
  const platform::ParsedPreferences parsed = platform::parsePreferences(text);
  const bool ok = parsed.problem.empty();
  if (!ok) ++stats.rejected;
  const std::string formatted = platform::formatPreferences(parsed.values);
  const platform::ParsedPreferences again = platform::parsePreferences(formatted);
  fuzz::require(again.problem.empty() && again.values == parsed.values, "kept preferences do not read back the same",
                formatted);

  // The same text as the file on disk.
  const std::string& path = filePath();
  writeFile(path, text);
  platform::StderrDiagnostics diag(false);
  const std::string key = text.substr(0, std::min(text.find('\n'), std::size_t{64}));
  {
    platform::FilePreferences prefs(path, diag);
    if (!ok) {
      fuzz::require(diag.warnings.size() == 1 && diag.warnings[0].find(path) != std::string::npos,
                    "a damaged file does not give exactly one message naming it", text);
    } else {
      fuzz::require(diag.warnings.empty(), "a good file gave a warning", diag.warnings.empty() ? "" : diag.warnings[0]);
    }
    for (const auto& [k, v] : parsed.values) fuzz::require(prefs.get(k) == v, "a good value reads back wrong", k);
    // A change keeps every good value; a damaged file is moved aside first, whole.
    prefs.set("Music", "no");
    prefs.set(key, key);
  }
  std::error_code ec;
  bool movedAside = false;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path(), ec)) {
    if (entry.path().filename().string().rfind("prefs.json.damaged-", 0) != 0) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fuzz::require(kept == text, "the file moved aside is not the damaged file", kept);
    movedAside = true;
    std::filesystem::remove(entry.path(), ec);
  }
  fuzz::require(movedAside == !ok, ok ? "a good file was moved aside" : "a damaged file was written over", text);
  platform::StderrDiagnostics check(false);
  platform::FilePreferences reread(path, check);
  fuzz::require(check.warnings.empty(), "the file written at a change is damaged",
                check.warnings.empty() ? "" : check.warnings[0]);
  // JSON holds UTF-8 text: other bytes may be replaced on the way, but the file stays whole.
  if (validUtf8(key)) fuzz::require(reread.get(key) == key, "a stored key and value do not read back", key);
  if (key != "Music") fuzz::require(reread.get("Music") == "no", "a stored value was lost at the next change");
  for (const auto& [k, v] : parsed.values)
    if (k != "Music" && k != key && validUtf8(k) && validUtf8(v))
      fuzz::require(reread.get(k) == v, "a good value was lost at the next change", k);
  return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned seed) {
  const auto accepts = [](std::string_view text) { return platform::parsePreferences(text).problem.empty(); };
  return fuzz::mutateJson(data, size, maxSize, seed, words(), 6, accepts);
}
