// Where the desktop game finds its content (scenes, prefabs, recipes) and its assets
// (the atlas index and pages): the folders named on the command line, else where
// `cmake --install` or the package put them (relative to the program, so that any install
// prefix works), else the build folder's. And where its per-user data (the preferences)
// lives on a system that follows the XDG rules.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace desktop {

struct DataFolders {
  std::string content;  // holds scenes/scenes.json
  std::string assets;   // holds atlas.json
};

// The folders looked at, in order, when no option names one.
struct DataPlaces {
  std::vector<std::string> content;
  std::vector<std::string> assets;
};

// The places for a program in `programDir`: the installed layout (`installedData`,
// relative to the program, holding content/ and assets/), the build folder's layout
// (assets beside the program), then the build's own folders (`buildContent`, `buildAssets`).
[[nodiscard]] DataPlaces dataPlaces(const std::string& programDir, const std::string& installedData,
                                    const std::string& buildContent, const std::string& buildAssets);

// Each folder: its option when given (checked later, by whoever reads it), else the first
// place whose marker file can be read. When no place serves, the message names every file
// looked for and why it could not be read.
[[nodiscard]] std::variant<DataFolders, std::string> findDataFolders(const std::optional<std::string>& contentOption,
                                                                     const std::optional<std::string>& assetsOption,
                                                                     const DataPlaces& places);

// The game's per-user data folder under the XDG rules, ending in '/':
// "$XDG_DATA_HOME/LittleSorters/little-sorters/" where XDG_DATA_HOME is an absolute path,
// else (unset, empty or relative, all of which the rules say to ignore)
// "$HOME/.local/share/LittleSorters/little-sorters/"; nothing when HOME is not an absolute
// path either. The arguments are the variables' values, null when unset.
[[nodiscard]] std::optional<std::string> xdgDataFolder(const char* xdgDataHome, const char* home);

// Makes `folder` and each folder above it that is missing, for this user alone (0700);
// "" when it is there, else why it is not.
[[nodiscard]] std::string makeFolders(const std::string& folder);

}  // namespace desktop
