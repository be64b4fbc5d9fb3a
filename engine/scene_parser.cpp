// Scene files: JSON a person can read and edit. Every value is checked against what it
// must be; the first fault stops the parse with the file, the place and the reason.
#include <cmath>
#include <deque>
#include <map>

#include "engine/field_visitor.h"
#include "engine/registry.h"
#include "engine/scene_catalogue.h"

namespace engine {

namespace {

using nlohmann::json;

struct Fault {
  std::string message;
};

// A place inside a file, for messages: "objects[4].behaviours[1].edge". A place below
// another refers to it and keeps only its own step, so the text is made only for a
// message. A place kept for later (see PendingBehaviour) refers to places the parser
// keeps until the scene is done (SceneParser::keep).
class Place {
 public:
  Place(const std::string& file, std::string path) : file_(&file), root_(std::move(path)) {}
  [[nodiscard]] Place key(std::string_view k) const { return {*this, k, 0}; }
  [[nodiscard]] Place at(std::size_t i) const { return {*this, {}, i + 1}; }
  [[noreturn]] void fail(const std::string& reason) const {
    const std::string where = path();
    throw Fault{*file_ + ": " + (where.empty() ? std::string() : where + ": ") + reason};
  }
  [[nodiscard]] std::string path() const {
    if (!parent_) return root_;
    std::string up = parent_->path();
    if (index_ > 0) return up + "[" + std::to_string(index_ - 1) + "]";
    return up.empty() ? std::string(key_) : up + "." + std::string(key_);
  }

 private:
  // Only for the lifetime of `parent`: the call it is passed to, or the scene's parse
  // when the parent is kept.
  Place(const Place& parent, std::string_view k, std::size_t index)
      : file_(parent.file_), parent_(&parent), key_(k), index_(index) {}

  const std::string* file_;
  const Place* parent_ = nullptr;
  std::string root_;      // the path, when there is no parent
  std::string_view key_;  // the step below the parent: a key, or
  std::size_t index_ = 0; // an index + 1
};

// The value of an object's key, or null when it has none.
const json* member(const json& v, const char* k) {
  const auto it = v.find(k);
  return it == v.end() ? nullptr : &*it;
}
json* member(json& v, const char* k) {
  const auto it = v.find(k);
  return it == v.end() ? nullptr : &*it;
}

float number(const json& v, const Place& p) {
  if (!v.is_number()) p.fail("expected a number");
  const double d = v.get<double>();
  if (!std::isfinite(d) || d > 1e9 || d < -1e9) p.fail("number out of range");
  return static_cast<float>(d);
}

int integer(const json& v, const Place& p) {
  if (!v.is_number_integer()) p.fail("expected a whole number");
  // Read as signed, a number above the signed range would wrap round to a small one.
  if (v.is_number_unsigned() && v.get<unsigned long long>() > 1000000000ULL) p.fail("number out of range");
  const auto i = v.get<long long>();
  if (i > 1000000000LL || i < -1000000000LL) p.fail("number out of range");
  return static_cast<int>(i);
}

bool boolean(const json& v, const Place& p) {
  if (!v.is_boolean()) p.fail("expected true or false");
  return v.get<bool>();
}

std::string text(const json& v, const Place& p) {
  if (!v.is_string()) p.fail("expected a string");
  return v.get<std::string>();
}

Vec2 vec2(const json& v, const Place& p) {
  if (!v.is_array() || v.size() != 2) p.fail("expected [x, y]");
  return {number(v[0], p.at(0)), number(v[1], p.at(1))};
}

Vec3 vec3(const json& v, const Place& p) {
  if (!v.is_array() || (v.size() != 2 && v.size() != 3)) p.fail("expected [x, y] or [x, y, z]");
  return {number(v[0], p.at(0)), number(v[1], p.at(1)), v.size() == 3 ? number(v[2], p.at(2)) : 0.0f};
}

Color color(const json& v, const Place& p) {
  const auto c = parseColor(text(v, p));
  if (!c) p.fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
  return *c;
}

const json& objectValue(const json& v, const Place& p) {
  if (!v.is_object()) p.fail("expected an object");
  return v;
}

void onlyKeys(const json& v, const Place& p, std::initializer_list<std::string_view> allowed) {
  for (const auto& [k, _] : v.items()) {
    bool ok = false;
    for (auto a : allowed) ok = ok || a == k;
    if (!ok) p.key(k).fail("unknown key");
  }
}

// A picture's name: one of the atlas's when the names are known.
std::string spriteName(const json& v, const Place& p, const KnownNames* names) {
  std::string name = text(v, p);
  if (names && !name.empty() && !names->sprites.count(name))
    p.fail("no picture \"" + name + "\" in " + names->spritesFile);
  return name;
}

SpriteRenderer parseSprite(const json& v, const Place& p, const KnownNames* names) {
  objectValue(v, p);
  onlyKeys(v, p, {"sprite", "size", "color", "order", "enabled"});
  SpriteRenderer s;
  if (const json* f = member(v, "sprite")) s.sprite = spriteName(*f, p.key("sprite"), names);
  if (const json* f = member(v, "size")) {
    s.size = vec2(*f, p.key("size"));
    if (s.size.x < 0 || s.size.y < 0) p.key("size").fail("sprite sizes must not be negative");
  }
  if (const json* f = member(v, "color")) s.color = color(*f, p.key("color"));
  if (const json* f = member(v, "order")) s.order = integer(*f, p.key("order"));
  if (const json* f = member(v, "enabled")) s.enabled = boolean(*f, p.key("enabled"));
  return s;
}

ShapeRenderer parseShape(const json& v, const Place& p) {
  objectValue(v, p);
  onlyKeys(v, p, {"kind", "size", "corner", "color", "outline", "outline_width", "order", "enabled"});
  ShapeRenderer s;
  if (v.contains("kind")) {
    const std::string k = text(v["kind"], p.key("kind"));
    if (k == "rect") s.kind = ShapeRenderer::Kind::Rect;
    else if (k == "roundrect") s.kind = ShapeRenderer::Kind::RoundRect;
    else if (k == "circle") s.kind = ShapeRenderer::Kind::Circle;
    else p.key("kind").fail("expected \"rect\", \"roundrect\" or \"circle\"");
  }
  if (const json* f = member(v, "size")) s.size = vec2(*f, p.key("size"));
  if (const json* f = member(v, "corner")) s.corner = number(*f, p.key("corner"));
  if (const json* f = member(v, "color")) s.color = color(*f, p.key("color"));
  if (const json* f = member(v, "outline")) s.outline = color(*f, p.key("outline"));
  if (const json* f = member(v, "outline_width")) s.outlineWidth = number(*f, p.key("outline_width"));
  if (const json* f = member(v, "order")) s.order = integer(*f, p.key("order"));
  if (const json* f = member(v, "enabled")) s.enabled = boolean(*f, p.key("enabled"));
  return s;
}

Collider parseCollider(const json& v, const Place& p) {
  objectValue(v, p);
  onlyKeys(v, p, {"shape", "size", "radius", "offset", "trigger", "enabled"});
  Collider c;
  if (v.contains("shape")) {
    const std::string k = text(v["shape"], p.key("shape"));
    if (k == "box") c.shape = Collider::Shape::Box;
    else if (k == "circle") c.shape = Collider::Shape::Circle;
    else p.key("shape").fail("expected \"box\" or \"circle\"");
  }
  if (const json* f = member(v, "size")) c.size = vec2(*f, p.key("size"));
  if (const json* f = member(v, "radius")) c.radius = number(*f, p.key("radius"));
  if (const json* f = member(v, "offset")) c.offset = vec2(*f, p.key("offset"));
  if (const json* f = member(v, "trigger")) c.trigger = boolean(*f, p.key("trigger"));
  if (const json* f = member(v, "enabled")) c.enabled = boolean(*f, p.key("enabled"));
  if (c.size.x < 0 || c.size.y < 0 || c.radius < 0) p.fail("collider sizes must not be negative");
  return c;
}

RigidBody parseBody(const json& v, const Place& p) {
  objectValue(v, p);
  onlyKeys(v, p, {"gravity_scale", "velocity", "ground_y", "bounce", "launch_speed"});
  RigidBody b;
  if (const json* f = member(v, "gravity_scale")) b.gravityScale = number(*f, p.key("gravity_scale"));
  if (const json* f = member(v, "velocity")) b.velocity = vec2(*f, p.key("velocity"));
  if (const json* f = member(v, "ground_y")) b.groundY = number(*f, p.key("ground_y"));
  if (const json* f = member(v, "bounce")) b.bounce = number(*f, p.key("bounce"));
  if (const json* f = member(v, "launch_speed")) b.launchSpeed = number(*f, p.key("launch_speed"));
  return b;
}

AudioSource parseAudio(const json& v, const Place& p, const KnownNames* names) {
  objectValue(v, p);
  onlyKeys(v, p, {"clip", "play_on_enable", "volume", "enabled"});
  AudioSource a;
  if (const json* f = member(v, "clip")) {
    a.clip = text(*f, p.key("clip"));
    if (names && !a.clip.empty() && !names->sounds.count(a.clip))
      p.key("clip").fail("the sound recipe " + names->soundsFile + " makes no clip \"" + a.clip + "\"");
  }
  if (const json* f = member(v, "play_on_enable")) a.playOnEnable = boolean(*f, p.key("play_on_enable"));
  if (const json* f = member(v, "volume")) a.volume = number(*f, p.key("volume"));
  if (const json* f = member(v, "enabled")) a.setEnabled(boolean(*f, p.key("enabled")));
  return a;
}

AnimationPlayer parseAnimation(const json& v, const Place& p, const ClipLibrary& clips) {
  objectValue(v, p);
  onlyKeys(v, p, {"clips", "default", "play_on_start"});
  AnimationPlayer a;
  if (v.contains("clips")) {
    const Place cp = p.key("clips");
    if (!v["clips"].is_array()) cp.fail("expected a list of clip names");
    for (std::size_t i = 0; i < v["clips"].size(); ++i) {
      std::string name = text(v["clips"][i], cp.at(i));
      if (!clips.count(name)) cp.at(i).fail("unknown animation clip \"" + name + "\"");
      a.clips.push_back(std::move(name));
    }
  }
  if (v.contains("default")) {
    a.defaultClip = text(v["default"], p.key("default"));
    if (!clips.count(a.defaultClip)) p.key("default").fail("unknown animation clip \"" + a.defaultClip + "\"");
    bool held = false;
    for (const auto& c : a.clips) held = held || c == a.defaultClip;
    if (!held) a.clips.push_back(a.defaultClip);
  }
  if (const json* f = member(v, "play_on_start")) a.playOnStart = boolean(*f, p.key("play_on_start"));
  return a;
}

// Merges an instance over its prefab: keys replace, component blocks merge key by key,
// behaviours merge with the prefab's behaviour of the same class.
json mergeOverPrefab(json base, const json& inst) {
  for (const auto& [k, v] : inst.items()) {
    if (k == "prefab") continue;
    if (k == "behaviours" && v.is_array() && base.contains("behaviours") && base["behaviours"].is_array()) {
      for (const auto& b : v) {
        bool merged = false;
        if (b.is_object() && b.contains("class")) {
          for (auto& pb : base["behaviours"]) {
            if (pb.is_object() && pb.value("class", json()) == b["class"]) {
              for (const auto& [fk, fv] : b.items()) pb[fk] = fv;
              merged = true;
              break;
            }
          }
        }
        if (!merged) base["behaviours"].push_back(b);
      }
    } else if (v.is_object() && base.contains(k) && base[k].is_object()) {
      for (const auto& [ck, cv] : v.items()) base[k][ck] = cv;
    } else {
      base[k] = v;
    }
  }
  return base;
}

// A behaviour whose fields are checked once every object of its scene (or template) is
// known, so references may point forwards.
struct PendingBehaviour {
  int object;
  std::size_t slot;
  json* raw;    // inside a JSON tree the parser owns until the scene is done
  Place place;  // below places kept until the scene is done
  bool shared = false;  // `raw` serves several copies of a prefab instance: its values are copied, not moved
};

// A prefab instance of the scene as it was parsed: the objects and pending behaviours it
// made, so that the same instance again (the same text, at the same depth) is copied
// from them instead of merged and parsed again.
struct ParsedInstance {
  const nlohmann::json* instance;  // the instance's own text, in the scene's tree
  int depth;
  std::size_t firstObject, objectCount;
  std::size_t firstPending, pendingCount;
};

}  // namespace

// A prefab used as a template, parsed and checked once: its objects with their parents
// and references counted from its own first object.
struct CachedTemplate {
  std::vector<ObjectDef> objects;
};

struct ParseCache::State {
  std::map<std::string, json, std::less<>> prefabs;  // by name, as read and checked
  std::map<std::string, CachedTemplate, std::less<>> templates;
};

ParseCache::ParseCache() : state_(std::make_unique<State>()) {}
ParseCache::~ParseCache() = default;

namespace {

class SceneParser {
 public:
  SceneParser(const std::string& file, const ContentSource& source, const Registry& registry, const ClipLibrary& clips,
              ParseCache::State& cache, const KnownNames* names)
      : file_(file), source_(source), registry_(registry), clips_(clips), cache_(cache), names_(names) {}

  SceneDef parse(std::string_view textIn) {
    json root;
    try {
      root = json::parse(textIn);
    } catch (const json::exception& e) {  // also numbers too large for a double
      throw Fault{file_ + ": malformed JSON: " + e.what()};
    }
    const Place top(file_, "");
    objectValue(root, top);
    onlyKeys(root, top, {"background", "objects", "comment"});
    SceneDef scene;
    scene.file = file_;
    if (const json* b = member(root, "background")) scene.background = color(*b, top.key("background"));
    json* objects = member(root, "objects");
    if (!objects) top.fail("missing \"objects\"");
    const Place op = top.key("objects");
    if (!objects->is_array()) op.fail("expected a list of objects");
    for (std::size_t i = 0; i < objects->size(); ++i)
      parseObject((*objects)[i], op.at(i), -1, scene.objects, pendingScene_, 0);
    sceneObjects_ = &scene.objects;
    resolveAll(scene.objects, pendingScene_, false, 0);
    scene.templates = std::move(templates_);
    return scene;
  }

 private:
  // A copy of `p` that lives until the scene is done, for places below it kept in
  // PendingBehaviour: its parent must live as long.
  const Place& keep(const Place& p) { return places_.emplace_back(p); }

  // `rawIn` stays alive (and is not looked at again) until the scene is done: the
  // pending behaviours point into it, and their values are moved out of it. `pIn`'s
  // parent lives until the scene is done.
  void parseObject(json& rawIn, const Place& pIn, int parent, std::vector<ObjectDef>& out,
                   std::vector<PendingBehaviour>& pending, int depth) {
    const Place& p = keep(pIn);
    if (depth > 32) p.fail("objects nested too deeply");
    objectValue(rawIn, p);
    json* rawPtr = &rawIn;
    const bool inScene = &pending == &pendingScene_;  // a template's objects are numbered by themselves
    std::vector<ParsedInstance>* sameHash = nullptr;
    if (const json* prefab = member(rawIn, "prefab")) {
      const std::string name = text(*prefab, p.key("prefab"));
      if (inScene) {
        sameHash = &instances_[std::hash<json>{}(rawIn)];
        for (const ParsedInstance& earlier : *sameHash)
          if (earlier.depth == depth && *earlier.instance == rawIn && copyInstance(earlier, p, parent, out, pending))
            return;
      }
      rawPtr = &merged_.emplace_back(mergeOverPrefab(loadPrefab(name, p.key("prefab")), rawIn));
    }
    const std::size_t firstObject = out.size();
    const std::size_t firstPending = pending.size();
    parseMerged(*rawPtr, p, parent, out, pending, depth);
    if (sameHash)
      sameHash->push_back(
          {&rawIn, depth, firstObject, out.size() - firstObject, firstPending, pending.size() - firstPending});
  }

  // Repeats what parsing `earlier` made, for an instance of the same text and depth at
  // `p`: the same objects under `parent` and the same pending behaviours, at their own
  // places. False, with nothing added, when the scene would get too many objects: the
  // parse then reports it at its place.
  bool copyInstance(const ParsedInstance& earlier, const Place& p, int parent, std::vector<ObjectDef>& out,
                    std::vector<PendingBehaviour>& pending) {
    const std::size_t base = out.size();
    if (base + earlier.objectCount > 100001) return false;
    const int shift = static_cast<int>(base) - static_cast<int>(earlier.firstObject);
    std::vector<const Place*> places;  // of the copied objects
    std::vector<std::size_t> children(earlier.objectCount, 0);
    places.reserve(earlier.objectCount);
    for (std::size_t k = 0; k < earlier.objectCount; ++k) {
      ObjectDef o = out[earlier.firstObject + k];
      if (k == 0) {
        o.parent = parent;
        places.push_back(&p);
      } else {
        const auto up = static_cast<std::size_t>(o.parent) - earlier.firstObject;
        o.parent += shift;
        places.push_back(&keep(keep(places[up]->key("children")).at(children[up]++)));
      }
      out.push_back(std::move(o));
    }
    std::vector<const Place*> behaviours(earlier.objectCount, nullptr);  // "behaviours" below each object
    pending.reserve(pending.size() + earlier.pendingCount);  // `from` stays where it is
    for (std::size_t i = 0; i < earlier.pendingCount; ++i) {
      PendingBehaviour& from = pending[earlier.firstPending + i];
      from.shared = true;
      const auto k = static_cast<std::size_t>(from.object) - earlier.firstObject;
      if (!behaviours[k]) behaviours[k] = &keep(places[k]->key("behaviours"));
      PendingBehaviour copy{from.object + shift, from.slot, from.raw, behaviours[k]->at(from.slot), true};
      pending.push_back(std::move(copy));
    }
    return true;
  }

  void parseMerged(json& raw, const Place& p, int parent, std::vector<ObjectDef>& out,
                   std::vector<PendingBehaviour>& pending, int depth) {
    onlyKeys(raw, p, {"name", "tag", "active", "position", "sprite", "shape", "collider", "body", "audio",
                      "animation", "behaviours", "children", "comment"});
    ObjectDef def;
    const json* name = member(raw, "name");
    if (!name) p.fail("missing \"name\"");
    def.name = text(*name, p.key("name"));
    if (const json* f = member(raw, "tag")) def.tag = text(*f, p.key("tag"));
    if (const json* f = member(raw, "active")) def.active = boolean(*f, p.key("active"));
    if (const json* f = member(raw, "position")) def.position = vec3(*f, p.key("position"));
    if (const json* f = member(raw, "sprite")) def.sprite = parseSprite(*f, p.key("sprite"), names_);
    if (const json* f = member(raw, "shape")) def.shape = parseShape(*f, p.key("shape"));
    if (const json* f = member(raw, "collider")) def.collider = parseCollider(*f, p.key("collider"));
    if (const json* f = member(raw, "body")) def.body = parseBody(*f, p.key("body"));
    if (const json* f = member(raw, "audio")) def.audio = parseAudio(*f, p.key("audio"), names_);
    if (const json* f = member(raw, "animation")) def.animation = parseAnimation(*f, p.key("animation"), clips_);
    def.parent = parent;
    const int self = static_cast<int>(out.size());
    if (out.size() > 100000) p.fail("too many objects");
    if (json* behaviours = member(raw, "behaviours")) {
      const Place& bp = keep(p.key("behaviours"));
      if (!behaviours->is_array()) bp.fail("expected a list of behaviours");
      for (std::size_t i = 0; i < behaviours->size(); ++i) {
        json& b = (*behaviours)[i];
        const Place bi = bp.at(i);
        objectValue(b, bi);
        const json* clsName = member(b, "class");
        if (!clsName) bi.fail("missing \"class\"");
        const std::string cls = text(*clsName, bi.key("class"));
        BehaviourDef bd;
        bd.cls = registry_.find(cls);
        if (!bd.cls) bi.key("class").fail("unknown behaviour class \"" + cls + "\"");
        if (const json* f = member(b, "enabled")) bd.enabled = boolean(*f, bi.key("enabled"));
        for (const auto& [k, _] : b.items()) {
          if (k == "class" || k == "enabled" || k == "comment") continue;
          if (!bd.cls->field(k)) bi.key(k).fail("unknown field of " + cls);
        }
        pending.push_back({self, def.behaviours.size(), &b, bi});
        def.behaviours.push_back(std::move(bd));
      }
    }
    out.push_back(std::move(def));
    if (json* children = member(raw, "children")) {
      const Place& cp = keep(p.key("children"));
      if (!children->is_array()) cp.fail("expected a list of objects");
      for (std::size_t i = 0; i < children->size(); ++i)
        parseObject((*children)[i], cp.at(i), self, out, pending, depth + 1);
    }
  }

  // The prefab's JSON, read and checked the first time any scene of the cache uses it.
  const json& loadPrefab(const std::string& name, const Place& p) {
    if (auto it = cache_.prefabs.find(name); it != cache_.prefabs.end()) return it->second;
    if (name.empty() || name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-") != std::string::npos)
      p.fail("invalid prefab name \"" + name + "\"");
    const std::string rel = "prefabs/" + name + ".json";
    auto textIn = source_.read(rel);
    if (!textIn) {
      if (source_.missing(rel)) p.fail("unknown prefab \"" + name + "\" (" + source_.displayPrefix + rel + " not found)");
      throw Fault{source_.displayPrefix + rel + ": the prefab cannot be read (" + source_.whyUnread(rel) + ")"};
    }
    json j;
    try {
      j = json::parse(std::string_view(*textIn));
    } catch (const json::exception& e) {  // also numbers too large for a double
      throw Fault{source_.displayPrefix + rel + ": malformed JSON: " + e.what()};
    }
    if (!j.is_object()) throw Fault{source_.displayPrefix + rel + ": expected an object"};
    if (j.contains("prefab")) throw Fault{source_.displayPrefix + rel + ": prefab: a prefab cannot be based on another"};
    return cache_.prefabs.emplace(name, std::move(j)).first->second;
  }

  // Finds a template for "prefab:NAME", parsing it once per scene, and once for all
  // scenes when it refers to no other template (the usual case: an overlay).
  RefValue templateRef(const std::string& name, const Place& p) {
    ++templateRefs_;
    if (auto it = templateIndex_.find(name); it != templateIndex_.end()) return {it->second, true};
    if (templateDepth_ > 4) p.fail("templates refer to each other too deeply");
    const int rootIndex = static_cast<int>(templates_.size());
    if (auto cached = cache_.templates.find(name); cached != cache_.templates.end()) {
      templateIndex_.emplace(name, rootIndex);
      for (ObjectDef o : cached->second.objects) {
        shiftTemplate(o, rootIndex);
        templates_.push_back(std::move(o));
      }
      return {rootIndex, true};
    }
    json raw = loadPrefab(name, p);
    if (!raw.contains("name")) raw["name"] = name;
    prefabFiles_.push_back(source_.displayPrefix + "prefabs/" + name + ".json");
    std::vector<ObjectDef> local;
    std::vector<PendingBehaviour> pending;
    parseObject(raw, keep(Place(prefabFiles_.back(), "")), -1, local, pending, 0);
    templateIndex_.emplace(name, rootIndex);
    const std::size_t count = local.size();
    for (const ObjectDef& o : local) {
      templates_.push_back(o);  // `local`, as it is, is where the references are looked up
      if (o.parent >= 0) templates_.back().parent += rootIndex;
    }
    const int refsBefore = templateRefs_;
    ++templateDepth_;
    resolveAll(local, pending, true, rootIndex);
    --templateDepth_;
    if (templateRefs_ == refsBefore) {
      // Self-contained: the next scene takes a copy instead of parsing it again.
      CachedTemplate keep;
      const auto first = templates_.begin() + rootIndex;
      keep.objects.assign(first, first + static_cast<std::ptrdiff_t>(count));
      for (ObjectDef& o : keep.objects) shiftTemplate(o, -rootIndex);
      cache_.templates.emplace(name, std::move(keep));
    }
    return {rootIndex, true};
  }

  // Moves a template's object by `by` places in the scene's template list: its parent
  // and its references (all inside the same template).
  static void shiftTemplate(ObjectDef& o, int by) {
    if (o.parent >= 0) o.parent += by;
    for (BehaviourDef& b : o.behaviours)
      for (FieldValue& f : b.fields)
        for (RefValue& r : f.refs)
          if (r.index >= 0) r.index += by;
  }

  // Checks every field value; names are looked up in `objects`, results are written to
  // the scene's objects, or to the templates from `base` on.
  void resolveAll(const std::vector<ObjectDef>& objects, const std::vector<PendingBehaviour>& pending, bool inTemplate,
                  int base) {
    for (const auto& pb : pending) {
      const ClassInfo* cls = objects[static_cast<std::size_t>(pb.object)].behaviours[pb.slot].cls;
      std::vector<FieldValue> values;
      for (auto& [k, v] : pb.raw->items()) {
        if (k == "class" || k == "enabled" || k == "comment") continue;
        FieldValue fv;
        fv.field = cls->field(k);
        checkValue(*fv.field, v, pb.place.key(k), objects, pb.object, fv.refs, inTemplate, base);
        if (pb.shared)
          fv.value = v;
        else
          fv.value = std::move(v);  // checked; nothing reads the tree after this
        values.push_back(std::move(fv));
      }
      const std::size_t at = static_cast<std::size_t>(pb.object) + (inTemplate ? static_cast<std::size_t>(base) : 0);
      auto& target = inTemplate ? templates_[at] : (*sceneObjects_)[at];
      target.behaviours[pb.slot].fields = std::move(values);
    }
  }

  void checkValue(const FieldInfo& f, const json& v, const Place& p, const std::vector<ObjectDef>& objects, int self,
                  std::vector<RefValue>& refs, bool inTemplate, int base) {
    visitFieldType(f.type, Overloaded{
                               [&](std::type_identity<bool>) { boolean(v, p); },
                               [&](std::type_identity<int>) { integer(v, p); },
                               [&](std::type_identity<float>) { number(v, p); },
                               [&](std::type_identity<std::string>) { text(v, p); },
                               [&](std::type_identity<Vec2>) { vec2(v, p); },
                               [&](std::type_identity<Vec3>) { vec3(v, p); },
                               [&](std::type_identity<Sprite>) { spriteName(v, p, names_); },
                               [&](std::type_identity<ObjectRef>) {
                                 refs.push_back(resolveRef(v, p, objects, self, inTemplate, base, false));
                               },
                               [&](std::type_identity<SoundRef>) {
                                 refs.push_back(resolveRef(v, p, objects, self, inTemplate, base, true));
                               },
                               [&](std::type_identity<ObjectList>) {
                                 if (!v.is_array()) p.fail("expected a list of object references");
                                 for (std::size_t i = 0; i < v.size(); ++i)
                                   refs.push_back(resolveRef(v[i], p.at(i), objects, self, inTemplate, base, false));
                               },
                               [&](std::type_identity<SpriteList>) {
                                 if (!v.is_array()) p.fail("expected a list of picture names");
                                 for (std::size_t i = 0; i < v.size(); ++i) spriteName(v[i], p.at(i), names_);
                               },
                               [&](std::type_identity<IntList>) {
                                 if (!v.is_array()) p.fail("expected a list of whole numbers");
                                 for (std::size_t i = 0; i < v.size(); ++i) integer(v[i], p.at(i));
                               },
                           });
  }

  static int findChild(const std::vector<ObjectDef>& objects, int parent, std::string_view name) {
    for (std::size_t i = 0; i < objects.size(); ++i)
      if (objects[i].parent == parent && objects[i].name == name) return static_cast<int>(i);
    return -1;
  }

  RefValue resolveRef(const json& v, const Place& p, const std::vector<ObjectDef>& objects, int self, bool inTemplate,
                      int base, bool needsAudio) {
    if (v.is_null()) return {};
    const std::string ref = text(v, p);
    if (ref.empty()) return {};
    if (ref.rfind("prefab:", 0) == 0) {
      if (needsAudio) p.fail("a sound must refer to an object of the scene");
      return templateRef(ref.substr(7), p);
    }
    int at = -1;
    std::string_view rest = ref;
    if (rest == "." || rest.rfind("./", 0) == 0 || rest == ".." || rest.rfind("../", 0) == 0) {
      at = self;
      while (!rest.empty()) {
        const auto slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part == ".") continue;
        if (part == "..") {
          at = objects[static_cast<std::size_t>(at)].parent;
          if (at < 0) p.fail("\"" + ref + "\": the object has no parent");
          continue;
        }
        const int child = findChild(objects, at, part);
        if (child < 0) p.fail("\"" + ref + "\": no child named \"" + std::string(part) + "\"");
        at = child;
      }
    } else if (ref.find('/') != std::string::npos) {
      int parent = -1;
      while (!rest.empty()) {
        const auto slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        at = findChild(objects, parent, part);
        if (at < 0) p.fail("no object at the path \"" + ref + "\"");
        parent = at;
      }
    } else {
      for (std::size_t i = 0; i < objects.size() && at < 0; ++i)
        if (objects[i].name == ref) at = static_cast<int>(i);
      if (at < 0) p.fail("no object named \"" + ref + "\"" + (inTemplate ? " in this prefab" : " in the scene"));
    }
    if (needsAudio && !objects[static_cast<std::size_t>(at)].audio)
      p.fail("object \"" + objects[static_cast<std::size_t>(at)].name + "\" has no audio source");
    return {at + base, inTemplate};
  }

  const std::string& file_;
  const ContentSource& source_;
  const Registry& registry_;
  const ClipLibrary& clips_;
  ParseCache::State& cache_;
  const KnownNames* names_;  // null: clip and picture names are not checked
  std::vector<PendingBehaviour> pendingScene_;
  std::vector<ObjectDef>* sceneObjects_ = nullptr;
  std::vector<ObjectDef> templates_;
  std::map<std::string, int, std::less<>> templateIndex_;
  std::deque<std::string> prefabFiles_;  // stable addresses: places point into it
  std::deque<json> merged_;              // instances merged over their prefabs; stable addresses
  std::deque<Place> places_;             // places kept until the scene is done (see keep)
  std::map<std::size_t, std::vector<ParsedInstance>> instances_;  // the scene's prefab instances, by their text's hash
  int templateDepth_ = 0;
  int templateRefs_ = 0;  // "prefab:" references resolved so far
};

}  // namespace

std::variant<SceneDef, ContentError> parseScene(std::string_view textIn, const std::string& file,
                                                const ContentSource& source, const Registry& registry,
                                                const ClipLibrary& clips, ParseCache& cache, const KnownNames* names) {
  try {
    SceneParser parser(file, source, registry, clips, cache.state(), names);
    return parser.parse(textIn);
  } catch (const Fault& f) {
    return ContentError{f.message};
  }
}

std::variant<SceneDef, ContentError> parseScene(std::string_view textIn, const std::string& file,
                                                const ContentSource& source, const Registry& registry,
                                                const ClipLibrary& clips) {
  ParseCache cache;
  return parseScene(textIn, file, source, registry, clips, cache);
}

}  // namespace engine
