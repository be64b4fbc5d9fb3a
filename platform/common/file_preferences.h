// Preferences persisted in a small JSON file, shared safely by every program that uses it
// at once (two windows of the game): a change takes a lock on the file, reads the values
// in it now, changes only its own key and writes the file atomically (a temporary file
// beside it, flushed, renamed over it, folder flushed), through a link to the file where
// the path is one. A read sees the other programs' changes.
//
// Nothing stored is lost to a damaged file: its good values are kept, and before the
// first change writes over a file that could not be read or was damaged, that file is
// moved aside ("<file>.damaged-<UTC time>") with one message saying why and where.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "engine/read_file.h"
#include "engine/services.h"
#include "platform/common/preferences_text.h"

namespace platform {

// Which file a path named when it was looked at: a write by rename always makes a new
// inode, and the size and change time tell a change in place.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = -1;
  long long changedNs = 0;
  bool operator==(const FileIdentity&) const = default;
};

// How the store reads its file: engine::readFile, or a stand-in for a test.
using PreferencesReader =
    std::function<std::optional<std::string>(const std::string& path, std::size_t limit, engine::ReadError* error)>;

class FilePreferences final : public engine::PreferenceStore {
 public:
  // Reads `path` (a missing file is an empty store); problems go to `diag`.
  FilePreferences(std::string path, engine::Diagnostics& diag, PreferencesReader reader = engine::readFile);
  [[nodiscard]] std::string get(std::string_view key) const override;
  void set(std::string_view key, std::string_view value) override;

 private:
  // The file's values now, read again when it changed since the last read.
  void refresh() const;
  // Moves the damaged file at `target` aside; false (with a message) when it cannot be.
  bool moveAside(const std::string& target, const std::string& why);

  std::string path_;
  engine::Diagnostics& diag_;
  PreferencesReader reader_;
  // What was read last, and the file it was read from.
  mutable PreferenceValues values_;
  mutable std::optional<FileIdentity> readFrom_;
  bool refusedWrite_ = false;  // said once that the path cannot be written
};

// Why `path` can never hold the preferences (it names a folder, a FIFO, a device), in a
// message that names it; nothing for a regular file, a link to one, or no file yet.
[[nodiscard]] std::optional<std::string> preferencesPathProblem(const std::string& path);

// The file `path` names once every symbolic link on the way to it is followed (up to 40),
// the path itself where it is no link; a link's target need not exist yet.
[[nodiscard]] std::string followLinks(const std::string& path);

// Writes `text` to `path` atomically, through a temporary file of a name of its own in the
// same folder (never a link or a file that was there); false (with errno set) when it failed.
bool writeFileAtomically(const std::string& path, const std::string& text);
// Removes the temporary files of `path` whose writer is gone (killed before its rename).
void removeStaleTemporaryFiles(const std::string& path);

}  // namespace platform
