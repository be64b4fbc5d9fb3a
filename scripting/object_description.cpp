#include "scripting/object_description.h"

#include "engine/registry.h"
#include "scripting/scripted_hand.h"

namespace scripting {

using engine::GameObject;

namespace {
nlohmann::json vec(engine::Vec3 v) { return {v.x, v.y, v.z}; }
}  // namespace

nlohmann::json describeObject(GameObject& o) {
  engine::World& w = o.world();
  nlohmann::ordered_json j;
  j["name"] = o.name();
  j["tag"] = o.tag();
  j["active"] = o.activeSelf();
  j["parent"] = o.parent() ? nlohmann::json(o.parent()->name()) : nlohmann::json(nullptr);
  j["position"] = vec(o.position());
  const engine::SpriteRenderer* s = o.sprite();
  j["sprite"] = s && !s->sprite.empty() ? nlohmann::json(s->sprite) : nlohmann::json(nullptr);
  j["sprite_visible"] = s && s->enabled && !s->sprite.empty() && o.activeInHierarchy();
  nlohmann::json behaviours = nlohmann::json::array();
  for (const auto& b : o.behaviours()) {
    nlohmann::ordered_json bj;
    bj["class"] = std::string(b->className());
    bj["enabled"] = b->enabled();
    bj["destroyed"] = b->destroyed();
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    auto refName = [&](engine::ObjectRef r) -> nlohmann::json {
      GameObject* t = w.find(r);
      return t ? nlohmann::json(t->name()) : nlohmann::json(nullptr);
    };
    for (const auto& f : b->classInfo().fields) {
      using engine::FieldType;
      switch (f.type) {
        case FieldType::Bool:
          fields[f.name] = f.get<bool>(*b);
          break;
        case FieldType::Int:
          fields[f.name] = f.get<int>(*b);
          break;
        case FieldType::Float:
          fields[f.name] = f.get<float>(*b);
          break;
        case FieldType::String:
          fields[f.name] = f.get<std::string>(*b);
          break;
        case FieldType::Vec2: {
          auto v = f.get<engine::Vec2>(*b);
          fields[f.name] = {v.x, v.y};
          break;
        }
        case FieldType::Vec3:
          fields[f.name] = vec(f.get<engine::Vec3>(*b));
          break;
        case FieldType::Object:
          fields[f.name] = refName(f.get<engine::ObjectRef>(*b));
          break;
        case FieldType::Sound: {
          engine::AudioSource* a = w.findAudio(f.get<engine::SoundRef>(*b));
          fields[f.name] = a ? nlohmann::json(a->clip) : nlohmann::json(nullptr);
          break;
        }
        case FieldType::Sprite:
          fields[f.name] = f.get<engine::Sprite>(*b).name;
          break;
        case FieldType::Objects: {
          nlohmann::json list = nlohmann::json::array();
          for (auto r : f.get<engine::ObjectList>(*b)) list.push_back(refName(r));
          fields[f.name] = list;
          break;
        }
        case FieldType::Sprites: {
          nlohmann::json list = nlohmann::json::array();
          for (const auto& sp : f.get<engine::SpriteList>(*b)) list.push_back(sp.name);
          fields[f.name] = list;
          break;
        }
        case FieldType::Ints:
          fields[f.name] = f.get<engine::IntList>(*b);
          break;
      }
    }
    bj["fields"] = fields;
    behaviours.push_back(nlohmann::json(bj));
  }
  j["behaviours"] = behaviours;
  return j;
}

nlohmann::json describeObjects(engine::World& world, const std::optional<Selector>& s) {
  nlohmann::json objects = nlohmann::json::array();
  std::vector<GameObject*> list;
  if (!s) {
    list = world.objects();
  } else if (s->indexed) {
    if (GameObject* o = selectObject(world, *s)) list.push_back(o);
  } else {
    list = selectObjects(world, *s);
  }
  for (GameObject* o : list) objects.push_back(describeObject(*o));
  return objects;
}

}  // namespace scripting
