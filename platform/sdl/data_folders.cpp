/*
 * Settles which folders the game reads and makes the one it writes to. findDataFolders() walks the
 * candidates from dataPlaces() in order and takes the first whose marker file can be read,
 * gathering the reasons for the others into one message. Apart from that, xdgDataFolder() works
 * out a path from two variables' values without touching the disk, and makeFolders() creates a
 * path.
 */
#include "platform/sdl/data_folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "engine/read_file.h"

namespace desktop {

namespace {

std::string joined(const std::string& dir, const std::string& rest) {
  // Works on the text alone: "/usr/bin/" with "../share/x" gives "/usr/share/x". An absolute
  // `rest` replaces `dir` altogether.
  return (std::filesystem::path(dir) / rest).lexically_normal().string();
}

// Why `file` cannot be read, or nothing when it can.
std::optional<std::string> unreadable(const std::string& file) {
  engine::ReadError error;
  if (engine::readFile(file, engine::readLimit::kContent, &error)) return std::nullopt;
  return error.reason;
}

// The folder: `option` when given, else the first of `places` holding `marker`. When none
// does, `error` says which files were looked for and why each could not be read.
std::optional<std::string> pick(const std::optional<std::string>& option, const std::vector<std::string>& places,
                                const std::string& marker, const std::string& what, std::string& error) {
  if (option) return option;
  std::string tried;
  for (const std::string& place : places) {
    const std::string file = joined(place, marker);
    const auto why = unreadable(file);
    if (!why) return place;
    tried += "\n  " + file + ": " + *why;
  }
  error = "no " + what + " found; looked for:" + tried + "\n(--" + what + " DIR names the folder)";
  return std::nullopt;
}

// Null and "" both count as not absolute, so an unset and an empty variable are treated alike.
bool absolute(const char* path) { return path && path[0] == '/'; }

}  // namespace

std::optional<std::string> xdgDataFolder(const char* xdgDataHome, const char* home) {
  std::string base;
  if (absolute(xdgDataHome))
    base = xdgDataHome;
  else if (absolute(home))
    base = std::string(home) + "/.local/share";
  else
    return std::nullopt;
  // The closing slash is added after the path is normalised, so there is exactly one.
  return (std::filesystem::path(base) / "LittleSorters" / "little-sorters").lexically_normal().string() + "/";
}

std::string makeFolders(const std::string& folder) {
  // The search starts at 1 to step over a leading slash. "/a/b" makes "/a", then, with no slash
  // left, the whole "/a/b".
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
      return part + ": cannot be made (" + engine::failureReason(errno) + ")";
    if (slash == std::string::npos) break;
  }
  // EEXIST is also what mkdir gives for a plain file of that name, so the result is checked here.
  // An empty `folder` skips mkdir and fails at this stat.
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return folder + ": cannot be made (" + engine::failureReason(errno) + ")";
  if (!S_ISDIR(st.st_mode)) return folder + ": is not a folder";
  return {};
}

DataPlaces dataPlaces(const std::string& programDir, const std::string& installedData, const std::string& buildContent,
                      const std::string& buildAssets) {
  const std::string installed = joined(programDir, installedData);
  return DataPlaces{{joined(installed, "content"), buildContent},
                    {joined(installed, "assets"), joined(programDir, "assets"), buildAssets}};
}

std::variant<DataFolders, std::string> findDataFolders(const std::optional<std::string>& contentOption,
                                                       const std::optional<std::string>& assetsOption,
                                                       const DataPlaces& places) {
  std::string error;
  // Content is settled first: when it is not found, the assets are not looked for and the message
  // speaks of content alone.
  const auto content = pick(contentOption, places.content, "scenes/scenes.json", "content", error);
  if (!content) return error;
  const auto assets = pick(assetsOption, places.assets, "atlas.json", "assets", error);
  if (!assets) return error;
  return DataFolders{*content, *assets};
}

}  // namespace desktop
