// The scene list and every scene, prefab and animation clip of the game's content,
// read and checked once at start. A bad file is reported with the file, the place and
// the reason ("content/scenes/fruit_2.json: objects[4].behaviours[1].edge: expected a
// number"), never a crash.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation.h"
#include "engine/read_file.h"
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
  // Why read() gave nothing for a file (its error number and words); unset for sources
  // in memory, whose files are then not found.
  std::function<ReadError(const std::string& relativePath)> error;
  // Shown in messages before relative paths ("content/").
  std::string displayPrefix;

  // Why read() gave nothing for that file, for a message: "not found", "permission denied", ...
  [[nodiscard]] std::string whyUnread(const std::string& relativePath) const;
  // Whether it gave nothing because there is no such file.
  [[nodiscard]] bool missing(const std::string& relativePath) const;
};

// The names the scenes may use that their own files do not define: the clips the sound
// recipe makes and the pictures of the atlas. A scene that names another is refused at
// its place, as a typo there would only be a silent sound or a missing picture.
struct KnownNames {
  std::set<std::string, std::less<>> sounds;
  std::string soundsFile;  // where they come from, for messages: "content/sounds/sounds.json"
  std::set<std::string, std::less<>> sprites;
  std::string spritesFile;  // "content/art/sprites.json"
};

// A content source over a folder on disk.
[[nodiscard]] ContentSource folderSource(const std::string& dir);

// When the catalogue parses the scene files.
enum class SceneParsing {
  // All of them in load(), which reports the first fault: the desktop, game-sim, tests.
  AtLoad,
  // Each when it is first looked up (byName, byIndex; scenes() parses all). For content
  // already checked, as the browser's package is before it is packed: load() reads and
  // checks the scene list and the animations only. A scene that fails to parse then
  // stops the program with the file, place and reason.
  WhenUsed,
};

class SceneCatalogue {
 public:
  // Reads scenes/scenes.json, every scene it lists, the prefabs they use and animations.json.
  // With SceneParsing::WhenUsed the source and the registry must outlive the catalogue.
  // With `known`, every sound clip and picture a scene names must be one of them (only
  // with SceneParsing::AtLoad: content parsed later was checked when it was packed).
  static std::variant<SceneCatalogue, ContentError> load(const ContentSource& source, const Registry& registry,
                                                         SceneParsing parsing = SceneParsing::AtLoad,
                                                         const KnownNames* known = nullptr);

  SceneCatalogue();
  ~SceneCatalogue();
  SceneCatalogue(SceneCatalogue&&) noexcept;
  SceneCatalogue& operator=(SceneCatalogue&&) noexcept;

  [[nodiscard]] const SceneDef* byName(std::string_view name) const;
  [[nodiscard]] const SceneDef* byIndex(int index) const;
  // The scene a person names on a command line or in a script: by build index when the
  // text is one (parseBuildIndex), else by name; null when there is none.
  [[nodiscard]] const SceneDef* byNameOrIndex(std::string_view text) const;
  // Whether the list has the scene, without parsing it.
  [[nodiscard]] bool contains(std::string_view name) const noexcept { return find(name).has_value(); }
  [[nodiscard]] bool contains(int index) const noexcept { return index >= 0 && index < count(); }
  [[nodiscard]] int count() const noexcept { return static_cast<int>(scenes_.size()); }
  [[nodiscard]] const std::vector<SceneDef>& scenes() const;
  [[nodiscard]] const ClipLibrary& clips() const noexcept { return clips_; }
  [[nodiscard]] const AnimationClip* clip(std::string_view name) const noexcept;

 private:
  struct Unparsed;  // the scenes left to parse (SceneParsing::WhenUsed)
  const SceneDef* parsed(std::size_t index) const;
  // The build index of the scene of that name.
  [[nodiscard]] std::optional<std::size_t> find(std::string_view name) const noexcept;

  mutable std::vector<SceneDef> scenes_;  // by build index; with WhenUsed only name and index until parsed
  ClipLibrary clips_;
  std::unique_ptr<Unparsed> unparsed_;
};

// The build index written in `text`: one to five decimal digits ("0", "12", "007").
// Anything else ("", "-1", "+1", "123456", "2nd", " 1") is not one, and names a scene.
[[nodiscard]] std::optional<int> parseBuildIndex(std::string_view text) noexcept;

// What parsing one scene leaves for the next ones of the same content: every prefab file
// read and parsed once, and the prefabs used as templates ("prefab:NAME") checked once.
// It belongs to one content source, registry and clip library; the catalogue keeps one
// while it reads the scenes, so a prefab used 20 times is read once.
class ParseCache {
 public:
  ParseCache();
  ~ParseCache();
  ParseCache(const ParseCache&) = delete;
  ParseCache& operator=(const ParseCache&) = delete;

  struct State;  // in scene_parser.cpp
  [[nodiscard]] State& state() noexcept { return *state_; }

 private:
  std::unique_ptr<State> state_;
};

// Parses one scene file's text (used by the catalogue and by the fuzzer). Throws nothing;
// prefabs are read through `source`, or taken from `cache` when an earlier scene read them.
// The result and the messages are the same with a cache as without one. With `names`,
// the clips and pictures the scene names are checked against them (see KnownNames); a
// cache serves one set of names.
[[nodiscard]] std::variant<SceneDef, ContentError> parseScene(std::string_view text, const std::string& file,
                                                              const ContentSource& source, const Registry& registry,
                                                              const ClipLibrary& clips);
[[nodiscard]] std::variant<SceneDef, ContentError> parseScene(std::string_view text, const std::string& file,
                                                              const ContentSource& source, const Registry& registry,
                                                              const ClipLibrary& clips, ParseCache& cache,
                                                              const KnownNames* known = nullptr);

// Parses animations.json.
[[nodiscard]] std::variant<ClipLibrary, ContentError> parseClips(std::string_view text, const std::string& file);

}  // namespace engine
