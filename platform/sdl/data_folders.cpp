#include "platform/sdl/data_folders.h"

#include <filesystem>

#include "engine/read_file.h"

namespace desktop {

namespace {

std::string joined(const std::string& dir, const std::string& rest) {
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

}  // namespace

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
  const auto content = pick(contentOption, places.content, "scenes/scenes.json", "content", error);
  if (!content) return error;
  const auto assets = pick(assetsOption, places.assets, "atlas.json", "assets", error);
  if (!assets) return error;
  return DataFolders{*content, *assets};
}

}  // namespace desktop
