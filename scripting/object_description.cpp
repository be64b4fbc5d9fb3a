/*
 * Turns live objects into JSON for the script's `dump`. describeObjects picks the objects with the
 * same selection functions the other commands use and calls describeObject on each. That writes
 * the object's own state, then walks every behaviour's registered fields and converts each value
 * by its type. References are looked up in the world at the time of the call, so one that no
 * longer resolves comes out as null.
 */
#include "scripting/object_description.h"

#include "engine/field_visitor.h"
#include "engine/registry.h"
#include "scripting/scripted_hand.h"

namespace scripting {

using engine::GameObject;

namespace {
nlohmann::json vec(engine::Vec3 v) { return {v.x, v.y, v.z}; }
}  // namespace

nlohmann::json describeObject(GameObject& o) {
  engine::World& w = o.world();
  nlohmann::json j;
  j["name"] = o.name();
  j["tag"] = o.tag();
  j["active"] = o.activeSelf();
  j["parent"] = o.parent() ? nlohmann::json(o.parent()->name()) : nlohmann::json(nullptr);
  j["position"] = vec(o.position());
  const engine::SpriteRenderer* s = o.sprite();
  // A renderer with an empty sprite name reads as null, just like no renderer at all. Visibility
  // is stricter: the renderer must also be enabled and the object active in its hierarchy.
  j["sprite"] = s && !s->sprite.empty() ? nlohmann::json(s->sprite) : nlohmann::json(nullptr);
  j["sprite_visible"] = s && s->enabled && !s->sprite.empty() && o.activeInHierarchy();
  nlohmann::json behaviours = nlohmann::json::array();
  for (const auto& b : o.behaviours()) {
    nlohmann::json bj;
    bj["class"] = std::string(b->className());
    bj["enabled"] = b->enabled();
    // A behaviour marked destroyed but still in the list is printed too; this flag tells it from a
    // live one.
    bj["destroyed"] = b->destroyed();
    nlohmann::json fields = nlohmann::json::object();
    auto refName = [&](engine::ObjectRef r) -> nlohmann::json {
      GameObject* t = w.find(r);
      return t ? nlohmann::json(t->name()) : nlohmann::json(nullptr);
    };
    // The field's type picks the lambda: the exact matches win over the generic one at the end,
    // which takes only what the JSON library converts by itself.
    for (const auto& f : b->classInfo().fields)
      fields[f.name] = engine::visitField(
          f, *b,
          engine::Overloaded{
              [](engine::Vec2 v) -> nlohmann::json { return nlohmann::json::array({v.x, v.y}); },
              [](engine::Vec3 v) -> nlohmann::json { return vec(v); },
              [&](engine::ObjectRef r) -> nlohmann::json { return refName(r); },
              [&](engine::SoundRef r) -> nlohmann::json {
                engine::AudioSource* a = w.findAudio(r);
                return a ? nlohmann::json(a->clip) : nlohmann::json(nullptr);
              },
              [](const engine::Sprite& sp) -> nlohmann::json { return sp.name; },
              [&](const engine::ObjectList& list) -> nlohmann::json {
                nlohmann::json names = nlohmann::json::array();
                for (auto r : list) names.push_back(refName(r));
                return names;
              },
              [](const engine::SpriteList& list) -> nlohmann::json {
                nlohmann::json names = nlohmann::json::array();
                for (const auto& sp : list) names.push_back(sp.name);
                return names;
              },
              [](const auto& value) -> nlohmann::json { return value; },  // bool, int, float, text, whole numbers
          });
    bj["fields"] = fields;
    behaviours.push_back(std::move(bj));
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
    // An index beyond the matches leaves the list empty, so the dump shows an empty array, not an
    // error.
    if (GameObject* o = selectObject(world, *s)) list.push_back(o);
  } else {
    list = selectObjects(world, *s);
  }
  for (GameObject* o : list) objects.push_back(describeObject(*o));
  return objects;
}

}  // namespace scripting
