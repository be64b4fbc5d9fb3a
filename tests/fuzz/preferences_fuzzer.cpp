// The preferences file. A damaged file is rejected with one message naming it, leaves
// the store at its defaults and is rewritten whole at the next change; parsing a damaged
// text changes nothing it was given. An accepted file reads back the same after it is
// written out. Input: the file's text; its first line also serves as a key and a value
// to store (game-sim's `pref KEY VALUE` takes them from a script). Inputs are changed as
// JSON trees with the keys and values of the game's preferences, and often byte by byte.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "fuzz_support.h"
#include "json_mutator.h"
#include "platform/common/file_preferences.h"
#include "platform/common/stderr_diagnostics.h"

namespace {

using Values = std::map<std::string, std::string, std::less<>>;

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

  // Parsing alone.
  const Values before{{"Music", "yes"}, {"kept", "as it was"}};
  Values values = before;
  const bool ok = platform::FilePreferences::parse(text, values);
  if (!ok) {
    ++stats.rejected;
    fuzz::require(values == before, "a rejected text changed the values it was given", text);
  } else {
    Values again;
    const std::string formatted = platform::FilePreferences::format(values);
    fuzz::require(platform::FilePreferences::parse(formatted, again) && again == values,
                  "accepted preferences do not read back the same", formatted);
  }

  // The same text as the file on disk.
  const std::string& path = filePath();
  writeFile(path, text);
  platform::StderrDiagnostics diag(false);
  {
    platform::FilePreferences prefs(path, diag);
    if (!ok) {
      fuzz::require(diag.warnings.size() == 1 && diag.warnings[0].find(path) != std::string::npos,
                    "a damaged file does not give exactly one message naming it", text);
      fuzz::require(prefs.get("Music").empty(), "a damaged file did not fall back to the defaults", text);
    } else {
      fuzz::require(diag.warnings.empty(), "a good file gave a warning", diag.warnings.empty() ? "" : diag.warnings[0]);
      for (const auto& [k, v] : values) fuzz::require(prefs.get(k) == v, "a stored value reads back wrong", k);
    }
    // A change rewrites the whole file; the values, old and new, read back.
    const std::string key = text.substr(0, std::min(text.find('\n'), std::size_t{64}));
    prefs.set("Music", "no");
    prefs.set(key, key);
  }
  platform::StderrDiagnostics check(false);
  platform::FilePreferences reread(path, check);
  fuzz::require(check.warnings.empty(), "the file written at a change is damaged",
                check.warnings.empty() ? "" : check.warnings[0]);
  const std::string key = text.substr(0, std::min(text.find('\n'), std::size_t{64}));
  // JSON holds UTF-8 text: other bytes may be replaced on the way, but the file stays whole.
  if (validUtf8(key)) fuzz::require(reread.get(key) == key, "a stored key and value do not read back", key);
  if (key != "Music") fuzz::require(reread.get("Music") == "no", "a stored value was lost at the next change");
  return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned seed) {
  const auto accepts = [](std::string_view text) {
    Values values;
    return platform::FilePreferences::parse(std::string(text), values);
  };
  return fuzz::mutateJson(data, size, maxSize, seed, words(), 6, accepts);
}
