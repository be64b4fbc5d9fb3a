/*
 * Builds a catalogue of scenes and animation clips from a content source. Loading reads the clips
 * first, because parsing a scene needs them, then checks the whole scene list before it opens a
 * scene file. Scenes are either parsed at once or left as a name and build index, to be filled in
 * place by parsed() on first use. A scene's build index is also its position in scenes_, and the
 * lookups rely on that. Content errors found while loading come back as values that name the file
 * and place; one found in a deferred scene ends the process.
 */
#include "engine/scene_catalogue.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <utility>

#include "engine/read_file.h"
#include "engine/registry.h"

namespace engine {

using nlohmann::json;

// The prefix gets its closing slash once, so "data" and "data/" read the same files, and an empty
// folder name leaves paths relative to the working directory. Both lambdas hold their own copy of
// it and so do not depend on `dir` or `s` living on.
ContentSource folderSource(const std::string& dir) {
  ContentSource s;
  s.displayPrefix = dir.empty() || dir.back() == '/' ? dir : dir + "/";
  s.read = [prefix = s.displayPrefix](const std::string& rel) -> std::optional<std::string> {
    // One read of the whole file (a stream through a string buffer costs about as much
    // again as the JSON parse of a small file).
    return readFile(prefix + rel, readLimit::kContent);
  };
  // Asked only after a read failed: the file is tried once more for the reason.
  s.error = [prefix = s.displayPrefix](const std::string& rel) {
    // If the second try succeeds, the result has code 0, which missing() does not take for an
    // absent file.
    ReadError error;
    return readFile(prefix + rel, readLimit::kContent, &error) ? ReadError{} : error;
  };
  return s;
}

// A source without an `error` function cannot give a reason, so its failed reads count as "not
// found" here and in missing().
std::string ContentSource::whyUnread(const std::string& relativePath) const {
  return error ? error(relativePath).reason : failureReason(ENOENT);
}

bool ContentSource::missing(const std::string& relativePath) const {
  return !error || error(relativePath).code == ENOENT;
}

// Stops at the first fault and returns no partial library. In a returned library each clip has at
// least one keyframe, its key times start at zero or later and strictly increase, and its duration
// is the last key time.
std::variant<ClipLibrary, ContentError> parseClips(std::string_view text, const std::string& file) {
  json j;
  try {
    j = json::parse(text);
  } catch (const json::exception& e) {  // also numbers too large for a double
    return ContentError{file + ": malformed JSON: " + e.what()};
  }
  if (!j.is_object() || !j.contains("clips") || !j["clips"].is_object())
    return ContentError{file + ": expected {\"clips\": {...}}"};
  ClipLibrary lib;
  for (const auto& [name, c] : j["clips"].items()) {
    const std::string place = file + ": clips." + name;
    if (!c.is_object()) return ContentError{place + ": expected an object"};
    AnimationClip clip;
    clip.name = name;
    if (c.contains("loop")) {
      if (!c["loop"].is_boolean()) return ContentError{place + ".loop: expected true or false"};
      clip.loop = c["loop"].get<bool>();
    }
    // An empty list is refused because the duration is later taken from keys.back().
    if (!c.contains("keys") || !c["keys"].is_array() || c["keys"].empty())
      return ContentError{place + ".keys: expected a list of keyframes"};
    for (std::size_t i = 0; i < c["keys"].size(); ++i) {
      const json& k = c["keys"][i];
      const std::string kp = place + ".keys[" + std::to_string(i) + "]";
      if (!k.is_object()) return ContentError{kp + ": expected an object"};
      Keyframe key;
      // A value as a float: one that does not fit (1e39) would be infinite there, and an
      // infinite scale or offset draws nothing at all.
      auto value = [](const json& v, const std::string& at, float& out) -> std::optional<ContentError> {
        if (!v.is_number()) return ContentError{at + ": expected a number"};
        const double d = v.get<double>();
        // Tested as a double, before the narrowing. Exactly 1e9 still passes.
        if (!std::isfinite(d) || d > 1e9 || d < -1e9) return ContentError{at + ": number out of range"};
        out = static_cast<float>(d);
        return std::nullopt;
      };
      // An absent field is no error: `out` keeps its value, so the Keyframe default stands.
      auto num = [&](const char* f, float& out) -> std::optional<ContentError> {
        if (!k.contains(f)) return std::nullopt;
        return value(k[f], kp + "." + f, out);
      };
      // A missing "t" counts as 0, which only the first keyframe can have: in [{}, {}] the second
      // is reported as a repeated time.
      float t = 0;
      if (auto e = num("t", t)) return *e;
      key.t = t;
      if (key.t < 0) return ContentError{kp + ".t: a key time must not be negative"};
      // Times are compared as floats, after rounding, so 1 and 1.00000001 count as repeated. With
      // i > 0 the previous key has been pushed, so back() exists.
      if (i > 0 && key.t < clip.keys.back().t) return ContentError{kp + ".t: keyframes must be in time order"};
      if (i > 0 && key.t == clip.keys.back().t) {
        char time[32];
        std::snprintf(time, sizeof time, "%g", static_cast<double>(key.t));
        return ContentError{kp + ".t: the key time " + time + " is repeated"};
      }
      if (auto e = num("scale", key.scale)) return *e;
      if (auto e = num("rotation", key.rotation)) return *e;
      if (k.contains("offset")) {
        const json& o = k["offset"];
        if (!o.is_array() || o.size() != 2) return ContentError{kp + ".offset: expected [x, y]"};
        if (auto e = value(o[0], kp + ".offset[0]", key.offset.x)) return *e;
        if (auto e = value(o[1], kp + ".offset[1]", key.offset.y)) return *e;
      }
      if (k.contains("tint")) {
        auto col = k["tint"].is_string() ? parseColor(k["tint"].get<std::string>()) : std::nullopt;
        if (!col) return ContentError{kp + ".tint: expected a colour \"#RRGGBB\" or \"#RRGGBBAA\""};
        key.tint = *col;
      }
      // Without this a misspelt key would go unnoticed and leave its field at the default.
      for (const auto& [kk, _] : k.items())
        if (kk != "t" && kk != "scale" && kk != "rotation" && kk != "offset" && kk != "tint")
          return ContentError{kp + "." + kk + ": unknown key"};
      clip.keys.push_back(key);
    }
    // A clip with a single key at 0 has duration 0.
    clip.duration = clip.keys.back().t;
    lib.emplace(name, std::move(clip));
  }
  return lib;
}

namespace {
// A scene file of the list that cannot be read: the file, its name in the list, the reason.
ContentError unreadScene(const ContentSource& source, const std::string& file, const std::string& name) {
  const std::string rel = "scenes/" + file;
  return ContentError{source.displayPrefix + rel + ": the scene file listed as \"" + name + "\" cannot be read (" +
                      source.whyUnread(rel) + ")"};
}
}  // namespace

// What a catalogue keeps in order to parse scenes after load() has returned. The source is held by
// value, but the registry only by reference, so the registry must outlive the catalogue.
struct SceneCatalogue::Unparsed {
  Unparsed(ContentSource s, const Registry& r) : source(std::move(s)), registry(r) {}
  ContentSource source;
  const Registry& registry;
  ParseCache cache;                // shared by the scenes as they are parsed
  std::vector<std::string> files;  // by build index; emptied once the scene is parsed
};

// These are defined here, after Unparsed, because destroying the unique_ptr that owns it needs the
// complete type.
SceneCatalogue::SceneCatalogue() = default;
SceneCatalogue::~SceneCatalogue() = default;
SceneCatalogue::SceneCatalogue(SceneCatalogue&&) noexcept = default;
SceneCatalogue& SceneCatalogue::operator=(SceneCatalogue&&) noexcept = default;

std::variant<SceneCatalogue, ContentError> SceneCatalogue::load(const ContentSource& source, const Registry& registry,
                                                                SceneParsing parsing, const KnownNames* known) {
  SceneCatalogue cat;
  const std::string clipsFile = source.displayPrefix + "animations.json";
  if (auto text = source.read("animations.json")) {
    auto clips = parseClips(*text, clipsFile);
    if (auto* e = std::get_if<ContentError>(&clips)) return *e;
    cat.clips_ = std::move(std::get<ClipLibrary>(clips));
  } else if (!source.missing("animations.json")) {  // content without clips has no file
    return ContentError{clipsFile + ": the animation clips cannot be read (" + source.whyUnread("animations.json") + ")"};
  }

  const std::string listFile = source.displayPrefix + "scenes/scenes.json";
  auto listText = source.read("scenes/scenes.json");
  if (!listText)
    return ContentError{listFile + ": the scene list cannot be read (" + source.whyUnread("scenes/scenes.json") + ")"};
  json list;
  try {
    list = json::parse(std::string_view(*listText));
  } catch (const json::exception& e) {  // also numbers too large for a double
    return ContentError{listFile + ": malformed JSON: " + e.what()};
  }
  if (!list.is_object() || !list.contains("scenes") || !list["scenes"].is_array())
    return ContentError{listFile + ": expected {\"scenes\": [...]}"};

  struct Entry {
    int index;
    std::string name, file;
  };
  // Entries stay in list order, which need not be index order; the two sets only find repeats.
  std::vector<Entry> entries;
  std::set<int> indices;
  std::set<std::string> names;
  const json& scenes = list["scenes"];
  if (scenes.size() > 1000) return ContentError{listFile + ": scenes: too many scenes"};
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    const json& s = scenes[i];
    const std::string place = listFile + ": scenes[" + std::to_string(i) + "]";
    if (!s.is_object()) return ContentError{place + ": expected an object"};
    if (!s.contains("index") || !s["index"].is_number_integer()) return ContentError{place + ".index: expected a whole number"};
    if (!s.contains("name") || !s["name"].is_string()) return ContentError{place + ".name: expected a string"};
    if (!s.contains("file") || !s["file"].is_string()) return ContentError{place + ".file: expected a string"};
    // Checked before it is made an int, which would keep only its low bits (4294967301 as 5).
    const json& index = s["index"];
    // The JSON library stores unsigned and signed integers apart, so each is compared in its own
    // 64-bit type. The highest index that passes is 999.
    if (index.is_number_unsigned() ? index.get<std::uint64_t>() >= 1000
                                   : (index.get<std::int64_t>() < 0 || index.get<std::int64_t>() >= 1000))
      return ContentError{place + ".index: out of range"};
    Entry e{index.get<int>(), s["name"].get<std::string>(), s["file"].get<std::string>()};
    if (!indices.insert(e.index).second)
      return ContentError{place + ".index: build index " + std::to_string(e.index) + " is used twice"};
    if (!names.insert(e.name).second) return ContentError{place + ".name: scene name \"" + e.name + "\" is used twice"};
    // An empty name must not get through, since parsed() reads an empty entry in `files` as a
    // scene already parsed. Two dots are refused anywhere, even in "a..b", while a subfolder such
    // as "forest/a.json" is accepted.
    if (e.file.empty() || e.file.find("..") != std::string::npos || e.file.front() == '/')
      return ContentError{place + ".file: expected a file name inside the scenes folder"};
    entries.push_back(std::move(e));
  }
  // No index is used twice, so finding each of 0 to n-1 among n entries proves there are no
  // others, and every index fits scenes_. Indices 0, 1 and 3 fail here at 2.
  for (int i = 0; i < static_cast<int>(entries.size()); ++i)
    if (!indices.count(i)) return ContentError{listFile + ": scenes: no scene has build index " + std::to_string(i)};

  cat.scenes_.resize(entries.size());
  // Only names and indices are filled in here, enough for find() to work without parsing. No scene
  // file is opened, so a missing one shows up at first use, and `known` plays no part.
  if (parsing == SceneParsing::WhenUsed) {
    cat.unparsed_ = std::make_unique<Unparsed>(source, registry);
    cat.unparsed_->files.resize(entries.size());
    for (auto& e : entries) {
      SceneDef& def = cat.scenes_[static_cast<std::size_t>(e.index)];
      def.name = e.name;
      def.index = e.index;
      cat.unparsed_->files[static_cast<std::size_t>(e.index)] = std::move(e.file);
    }
    return cat;
  }
  ParseCache cache;  // each prefab is read and parsed once for all the scenes
  for (const auto& e : entries) {
    const std::string file = source.displayPrefix + "scenes/" + e.file;
    auto text = source.read("scenes/" + e.file);
    if (!text) return unreadScene(source, e.file, e.name);
    auto parsed = parseScene(*text, file, source, registry, cat.clips_, cache, known);
    if (auto* err = std::get_if<ContentError>(&parsed)) return *err;
    SceneDef def = std::move(std::get<SceneDef>(parsed));
    // Name and index come from the list and replace whatever the parse left in them.
    def.name = e.name;
    def.index = e.index;
    cat.scenes_[static_cast<std::size_t>(e.index)] = std::move(def);
  }
  return cat;
}

// Gives the scene at `index`, which the caller must have checked, parsing it first if its file
// name is still waiting. Though const, it writes to scenes_ and the shared cache without a lock,
// so simultaneous calls need outside locking. The definition is replaced within its slot, so the
// returned address is the same on every call.
const SceneDef* SceneCatalogue::parsed(std::size_t index) const {
  SceneDef& def = scenes_[index];
  if (!unparsed_ || unparsed_->files[index].empty()) return &def;
  Unparsed& u = *unparsed_;
  const std::string rel = "scenes/" + u.files[index];
  const std::string file = u.source.displayPrefix + rel;
  // A placeholder, as the variant needs a value; both branches below overwrite it.
  std::variant<SceneDef, ContentError> result = ContentError{};
  if (auto text = u.source.read(rel))
    result = parseScene(*text, file, u.source, u.registry, clips_, u.cache);
  else
    result = unreadScene(u.source, u.files[index], def.name);
  if (auto* err = std::get_if<ContentError>(&result)) {
    std::fputs((err->message + "\n").c_str(), stderr);
    std::abort();  // the content was checked when it was packed: it has been damaged since
  }
  // The name is rescued from the old definition before that is overwritten, or find() would no
  // longer match this scene.
  SceneDef fresh = std::move(std::get<SceneDef>(result));
  fresh.name = std::move(def.name);
  fresh.index = def.index;
  def = std::move(fresh);
  // Marks the scene as parsed, so later calls return at once.
  u.files[index].clear();
  return &def;
}

// Compares names only and parses nothing. Names are unique, so the first match is the only one.
std::optional<std::size_t> SceneCatalogue::find(std::string_view name) const noexcept {
  for (std::size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].name == name) return i;
  return std::nullopt;
}

const SceneDef* SceneCatalogue::byName(std::string_view name) const {
  const auto i = find(name);
  return i ? parsed(*i) : nullptr;
}

const SceneDef* SceneCatalogue::byIndex(int index) const {
  // Has to come before the cast, which would turn a negative index into a huge one.
  if (!contains(index)) return nullptr;
  return parsed(static_cast<std::size_t>(index));
}

// Text that reads as a number is looked up only as an index: if "12" is no build index the result
// is null, even when a scene is named "12".
const SceneDef* SceneCatalogue::byNameOrIndex(std::string_view text) const {
  const auto index = parseBuildIndex(text);
  return index ? byIndex(*index) : byName(text);
}

// Accepts one to five decimal digits and nothing else, so the largest result, 99999, cannot
// overflow the int. "007" gives 7; "-1" and "123456" give nullopt.
std::optional<int> parseBuildIndex(std::string_view text) noexcept {
  if (text.empty() || text.size() > 5) return std::nullopt;
  int index = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    index = index * 10 + (c - '0');
  }
  return index;
}

// Hands out the whole list, so each scene still waiting is parsed first; with deferred parsing the
// first call bears the cost of all the remaining files.
const std::vector<SceneDef>& SceneCatalogue::scenes() const {
  if (unparsed_)
    for (std::size_t i = 0; i < scenes_.size(); ++i) parsed(i);
  return scenes_;
}

// The pointer leads into the catalogue's own library, so it must not be used after the catalogue
// is gone. An unknown name gives null.
const AnimationClip* SceneCatalogue::clip(std::string_view name) const noexcept {
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : &it->second;
}

}  // namespace engine
