// Preferences persisted in a small JSON file, written atomically on every change:
// a temporary file in the same folder, flushed, renamed over the old one, folder flushed.
// A corrupt or unreadable file falls back to the defaults with one message and is
// rewritten at the next change.
#pragma once

#include <map>
#include <string>

#include "engine/services.h"

namespace platform {

class FilePreferences final : public engine::PreferenceStore {
 public:
  // Reads `path` (a missing file is an empty store); problems go to `diag`.
  FilePreferences(std::string path, engine::Diagnostics& diag);
  [[nodiscard]] std::string get(std::string_view key) const override;
  void set(std::string_view key, std::string_view value) override;

  // Parses the file format; false when the text is not a JSON object of strings.
  static bool parse(const std::string& text, std::map<std::string, std::string, std::less<>>& out);
  // Serialises the values.
  static std::string format(const std::map<std::string, std::string, std::less<>>& values);

 private:
  bool write();
  std::string path_;
  engine::Diagnostics& diag_;
  std::map<std::string, std::string, std::less<>> values_;
};

// Writes `text` to `path` atomically, through a temporary file of a name of its own in the
// same folder (never a link or a file that was there); false (with errno set) when it failed.
bool writeFileAtomically(const std::string& path, const std::string& text);
// Removes the temporary files of `path` whose writer is gone (killed before its rename).
void removeStaleTemporaryFiles(const std::string& path);

}  // namespace platform
