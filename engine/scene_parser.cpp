// Scene files: JSON a person can read and edit. Every value is checked against what it
// must be; the first fault stops the parse with the file, the place and the reason.
#include <cmath>
#include <deque>
#include <map>

#include "engine/registry.h"
#include "engine/scene_catalogue.h"

namespace engine {

namespace {

using nlohmann::json;

struct Fault {
  std::string message;
};

// A place inside a file, for messages: "objects[4].behaviours[1].edge".
class Place {
 public:
  Place(const std::string& file, std::string path) : file_(&file), path_(std::move(path)) {}
  [[nodiscard]] Place key(std::string_view k) const { return {*file_, path_.empty() ? std::string(k) : path_ + "." + std::string(k)}; }
  [[nodiscard]] Place at(std::size_t i) const { return {*file_, path_ + "[" + std::to_string(i) + "]"}; }
  [[noreturn]] void fail(const std::string& reason) const {
    throw Fault{*file_ + ": " + (path_.empty() ? std::string() : path_ + ": ") + reason};
  }
  [[nodiscard]] const std::string& path() const { return path_; }

 private:
  const std::string* file_;
  std::string path_;
};

float number(const json& v, const Place& p) {
  if (!v.is_number()) p.fail("expected a number");
  const double d = v.get<double>();
  if (!std::isfinite(d) || d > 1e9 || d < -1e9) p.fail("number out of range");
  return static_cast<float>(d);
}

int integer(const json& v, const Place& p) {
  if (!v.is_number_integer()) p.fail("expected a whole number");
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

SpriteRenderer parseSprite(const json& v, const Place& p) {
  objectValue(v, p);
  onlyKeys(v, p, {"sprite", "size", "color", "order", "enabled"});
  SpriteRenderer s;
  if (v.contains("sprite")) s.sprite = text(v["sprite"], p.key("sprite"));
  if (v.contains("size")) s.size = vec2(v["size"], p.key("size"));
  if (v.contains("color")) s.color = color(v["color"], p.key("color"));
  if (v.contains("order")) s.order = integer(v["order"], p.key("order"));
  if (v.contains("enabled")) s.enabled = boolean(v["enabled"], p.key("enabled"));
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
  if (v.contains("size")) s.size = vec2(v["size"], p.key("size"));
  if (v.contains("corner")) s.corner = number(v["corner"], p.key("corner"));
  if (v.contains("color")) s.color = color(v["color"], p.key("color"));
  if (v.contains("outline")) s.outline = color(v["outline"], p.key("outline"));
  if (v.contains("outline_width")) s.outlineWidth = number(v["outline_width"], p.key("outline_width"));
  if (v.contains("order")) s.order = integer(v["order"], p.key("order"));
  if (v.contains("enabled")) s.enabled = boolean(v["enabled"], p.key("enabled"));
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
  if (v.contains("size")) c.size = vec2(v["size"], p.key("size"));
  if (v.contains("radius")) c.radius = number(v["radius"], p.key("radius"));
  if (v.contains("offset")) c.offset = vec2(v["offset"], p.key("offset"));
  if (v.contains("trigger")) c.trigger = boolean(v["trigger"], p.key("trigger"));
  if (v.contains("enabled")) c.enabled = boolean(v["enabled"], p.key("enabled"));
  if (c.size.x < 0 || c.size.y < 0 || c.radius < 0) p.fail("collider sizes must not be negative");
  return c;
}

RigidBody parseBody(const json& v, const Place& p) {
  objectValue(v, p);
  onlyKeys(v, p, {"gravity_scale", "velocity", "ground_y", "bounce", "launch_speed"});
  RigidBody b;
  if (v.contains("gravity_scale")) b.gravityScale = number(v["gravity_scale"], p.key("gravity_scale"));
  if (v.contains("velocity")) b.velocity = vec2(v["velocity"], p.key("velocity"));
  if (v.contains("ground_y")) b.groundY = number(v["ground_y"], p.key("ground_y"));
  if (v.contains("bounce")) b.bounce = number(v["bounce"], p.key("bounce"));
  if (v.contains("launch_speed")) b.launchSpeed = number(v["launch_speed"], p.key("launch_speed"));
  return b;
}

AudioSource parseAudio(const json& v, const Place& p) {
  objectValue(v, p);
  onlyKeys(v, p, {"clip", "play_on_enable", "volume", "enabled"});
  AudioSource a;
  if (v.contains("clip")) a.clip = text(v["clip"], p.key("clip"));
  if (v.contains("play_on_enable")) a.playOnEnable = boolean(v["play_on_enable"], p.key("play_on_enable"));
  if (v.contains("volume")) a.volume = number(v["volume"], p.key("volume"));
  if (v.contains("enabled")) a.setEnabled(boolean(v["enabled"], p.key("enabled")));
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
  if (v.contains("play_on_start")) a.playOnStart = boolean(v["play_on_start"], p.key("play_on_start"));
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

struct PendingBehaviour {
  int object;
  std::size_t slot;
  json raw;
  Place place;
};

class SceneParser {
 public:
  SceneParser(const std::string& file, const ContentSource& source, const Registry& registry, const ClipLibrary& clips)
      : file_(file), source_(source), registry_(registry), clips_(clips) {}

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
    if (root.contains("background")) scene.background = color(root["background"], top.key("background"));
    if (!root.contains("objects")) top.fail("missing \"objects\"");
    const Place op = top.key("objects");
    if (!root["objects"].is_array()) op.fail("expected a list of objects");
    for (std::size_t i = 0; i < root["objects"].size(); ++i)
      parseObject(root["objects"][i], op.at(i), -1, scene.objects, pendingScene_, 0);
    sceneObjects_ = &scene.objects;
    resolveAll(scene.objects, pendingScene_, false, 0);
    scene.templates = std::move(templates_);
    return scene;
  }

 private:
  void parseObject(const json& rawIn, const Place& p, int parent, std::vector<ObjectDef>& out,
                   std::vector<PendingBehaviour>& pending, int depth) {
    if (depth > 32) p.fail("objects nested too deeply");
    objectValue(rawIn, p);
    json raw = rawIn;
    Place place = p;
    if (raw.contains("prefab")) {
      const std::string name = text(raw["prefab"], p.key("prefab"));
      raw = mergeOverPrefab(loadPrefab(name, p.key("prefab")), raw);
    }
    onlyKeys(raw, place, {"name", "tag", "active", "position", "sprite", "shape", "collider", "body", "audio",
                          "animation", "behaviours", "children", "comment"});
    ObjectDef def;
    if (!raw.contains("name")) place.fail("missing \"name\"");
    def.name = text(raw["name"], place.key("name"));
    if (raw.contains("tag")) def.tag = text(raw["tag"], place.key("tag"));
    if (raw.contains("active")) def.active = boolean(raw["active"], place.key("active"));
    if (raw.contains("position")) def.position = vec3(raw["position"], place.key("position"));
    if (raw.contains("sprite")) def.sprite = parseSprite(raw["sprite"], place.key("sprite"));
    if (raw.contains("shape")) def.shape = parseShape(raw["shape"], place.key("shape"));
    if (raw.contains("collider")) def.collider = parseCollider(raw["collider"], place.key("collider"));
    if (raw.contains("body")) def.body = parseBody(raw["body"], place.key("body"));
    if (raw.contains("audio")) def.audio = parseAudio(raw["audio"], place.key("audio"));
    if (raw.contains("animation")) def.animation = parseAnimation(raw["animation"], place.key("animation"), clips_);
    def.parent = parent;
    const int self = static_cast<int>(out.size());
    if (out.size() > 100000) place.fail("too many objects");
    if (raw.contains("behaviours")) {
      const Place bp = place.key("behaviours");
      if (!raw["behaviours"].is_array()) bp.fail("expected a list of behaviours");
      for (std::size_t i = 0; i < raw["behaviours"].size(); ++i) {
        const json& b = raw["behaviours"][i];
        const Place bi = bp.at(i);
        objectValue(b, bi);
        if (!b.contains("class")) bi.fail("missing \"class\"");
        const std::string cls = text(b["class"], bi.key("class"));
        BehaviourDef bd;
        bd.cls = registry_.find(cls);
        if (!bd.cls) bi.key("class").fail("unknown behaviour class \"" + cls + "\"");
        if (b.contains("enabled")) bd.enabled = boolean(b["enabled"], bi.key("enabled"));
        for (const auto& [k, _] : b.items()) {
          if (k == "class" || k == "enabled" || k == "comment") continue;
          if (!bd.cls->field(k)) bi.key(k).fail("unknown field of " + cls);
        }
        pending.push_back({self, def.behaviours.size(), b, bi});
        def.behaviours.push_back(std::move(bd));
      }
    }
    out.push_back(std::move(def));
    if (raw.contains("children")) {
      const Place cp = place.key("children");
      if (!raw["children"].is_array()) cp.fail("expected a list of objects");
      for (std::size_t i = 0; i < raw["children"].size(); ++i)
        parseObject(raw["children"][i], cp.at(i), self, out, pending, depth + 1);
    }
  }

  json loadPrefab(const std::string& name, const Place& p) {
    if (name.empty() || name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-") != std::string::npos)
      p.fail("invalid prefab name \"" + name + "\"");
    const std::string rel = "prefabs/" + name + ".json";
    auto textIn = source_.read(rel);
    if (!textIn) p.fail("unknown prefab \"" + name + "\" (" + source_.displayPrefix + rel + " not found)");
    json j;
    try {
      j = json::parse(*textIn);
    } catch (const json::exception& e) {  // also numbers too large for a double
      throw Fault{source_.displayPrefix + rel + ": malformed JSON: " + e.what()};
    }
    if (!j.is_object()) throw Fault{source_.displayPrefix + rel + ": expected an object"};
    if (j.contains("prefab")) throw Fault{source_.displayPrefix + rel + ": prefab: a prefab cannot be based on another"};
    return j;
  }

  // Finds a template for "prefab:NAME", parsing it once.
  RefValue templateRef(const std::string& name, const Place& p) {
    if (auto it = templateIndex_.find(name); it != templateIndex_.end()) return {it->second, true};
    if (templateDepth_ > 4) p.fail("templates refer to each other too deeply");
    json raw = loadPrefab(name, p);
    if (!raw.contains("name")) raw["name"] = name;
    prefabFiles_.push_back(source_.displayPrefix + "prefabs/" + name + ".json");
    std::vector<ObjectDef> local;
    std::vector<PendingBehaviour> pending;
    parseObject(raw, Place(prefabFiles_.back(), ""), -1, local, pending, 0);
    const int rootIndex = static_cast<int>(templates_.size());
    templateIndex_[name] = rootIndex;
    for (ObjectDef o : local) {
      if (o.parent >= 0) o.parent += rootIndex;
      templates_.push_back(std::move(o));
    }
    ++templateDepth_;
    resolveAll(local, pending, true, rootIndex);
    --templateDepth_;
    return {rootIndex, true};
  }

  // Checks every field value; names are looked up in `objects`, results are written to
  // the scene's objects, or to the templates from `base` on.
  void resolveAll(const std::vector<ObjectDef>& objects, const std::vector<PendingBehaviour>& pending, bool inTemplate,
                  int base) {
    for (const auto& pb : pending) {
      const ClassInfo* cls = objects[static_cast<std::size_t>(pb.object)].behaviours[pb.slot].cls;
      std::vector<FieldValue> values;
      for (const auto& [k, v] : pb.raw.items()) {
        if (k == "class" || k == "enabled" || k == "comment") continue;
        FieldValue fv;
        fv.field = cls->field(k);
        fv.value = v;
        checkValue(*fv.field, v, pb.place.key(k), objects, pb.object, fv.refs, inTemplate, base);
        values.push_back(std::move(fv));
      }
      auto& target = inTemplate ? templates_[static_cast<std::size_t>(base + pb.object)] : (*sceneObjects_)[static_cast<std::size_t>(pb.object)];
      target.behaviours[pb.slot].fields = std::move(values);
    }
  }

  void checkValue(const FieldInfo& f, const json& v, const Place& p, const std::vector<ObjectDef>& objects, int self,
                  std::vector<RefValue>& refs, bool inTemplate, int base) {
    switch (f.type) {
      case FieldType::Bool: boolean(v, p); break;
      case FieldType::Int: integer(v, p); break;
      case FieldType::Float: number(v, p); break;
      case FieldType::String: text(v, p); break;
      case FieldType::Vec2: vec2(v, p); break;
      case FieldType::Vec3: vec3(v, p); break;
      case FieldType::Sprite: text(v, p); break;
      case FieldType::Object:
        refs.push_back(resolveRef(v, p, objects, self, inTemplate, base, false));
        break;
      case FieldType::Sound:
        refs.push_back(resolveRef(v, p, objects, self, inTemplate, base, true));
        break;
      case FieldType::Objects:
        if (!v.is_array()) p.fail("expected a list of object references");
        for (std::size_t i = 0; i < v.size(); ++i)
          refs.push_back(resolveRef(v[i], p.at(i), objects, self, inTemplate, base, false));
        break;
      case FieldType::Sprites:
        if (!v.is_array()) p.fail("expected a list of picture names");
        for (std::size_t i = 0; i < v.size(); ++i) text(v[i], p.at(i));
        break;
      case FieldType::Ints:
        if (!v.is_array()) p.fail("expected a list of whole numbers");
        for (std::size_t i = 0; i < v.size(); ++i) integer(v[i], p.at(i));
        break;
    }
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
  std::vector<PendingBehaviour> pendingScene_;
  std::vector<ObjectDef>* sceneObjects_ = nullptr;
  std::vector<ObjectDef> templates_;
  std::map<std::string, int> templateIndex_;
  std::deque<std::string> prefabFiles_;  // stable addresses: places point into it
  int templateDepth_ = 0;
};

}  // namespace

std::variant<SceneDef, ContentError> parseScene(std::string_view textIn, const std::string& file,
                                                const ContentSource& source, const Registry& registry,
                                                const ClipLibrary& clips) {
  try {
    SceneParser parser(file, source, registry, clips);
    return parser.parse(textIn);
  } catch (const Fault& f) {
    return ContentError{f.message};
  }
}

}  // namespace engine
