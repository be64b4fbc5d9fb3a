// The scene list and every scene, prefab and animation clip of the game's content,
// read and checked once at start. A bad file is reported with the file, the place and
// the reason ("content/scenes/fruit_2.json: objects[4].behaviours[1].edge: expected a
// number"), never a crash.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation.h"
#include "engine/scene_data.h"

namespace engine {

class Registry;

struct ContentError {
  std::string message;
};

// Where the catalogue reads its files; tests give them from memory.
struct ContentSource {
  // Returns the text of a file relative to the content folder, or nullopt if missing.
  std::function<std::optional<std::string>(const std::string& relativePath)> read;
  // Shown in messages before relative paths ("content/").
  std::string displayPrefix;
};

// A content source over a folder on disk.
[[nodiscard]] ContentSource folderSource(const std::string& dir);

class SceneCatalogue {
 public:
  // Reads scenes/scenes.json, every scene it lists, the prefabs they use and animations.json.
  static std::variant<SceneCatalogue, ContentError> load(const ContentSource& source, const Registry& registry);

  [[nodiscard]] const SceneDef* byName(std::string_view name) const noexcept;
  [[nodiscard]] const SceneDef* byIndex(int index) const noexcept;
  [[nodiscard]] int count() const noexcept { return static_cast<int>(scenes_.size()); }
  [[nodiscard]] const std::vector<SceneDef>& scenes() const noexcept { return scenes_; }
  [[nodiscard]] const ClipLibrary& clips() const noexcept { return clips_; }
  [[nodiscard]] const AnimationClip* clip(std::string_view name) const noexcept;

 private:
  std::vector<SceneDef> scenes_;  // by build index
  ClipLibrary clips_;
};

// Parses one scene file's text (used by the catalogue and by the fuzzer). Throws nothing;
// prefabs are read through `source`.
[[nodiscard]] std::variant<SceneDef, ContentError> parseScene(std::string_view text, const std::string& file,
                                                              const ContentSource& source, const Registry& registry,
                                                              const ClipLibrary& clips);

// Parses animations.json.
[[nodiscard]] std::variant<ClipLibrary, ContentError> parseClips(std::string_view text, const std::string& file);

}  // namespace engine
