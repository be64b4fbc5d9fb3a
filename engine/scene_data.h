// Parsed, checked scene files: what a scene creates when it is loaded. Producing these
// is the only step that can fail; instantiating one always succeeds.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation.h"
#include "engine/color.h"
#include "engine/components.h"
#include "engine/math.h"

namespace engine {

struct ClassInfo;
struct FieldInfo;

// A reference resolved to an object of the scene (or of its templates) by index.
struct RefValue {
  int index = -1;  // -1: null
  bool isTemplate = false;
};

struct FieldValue {
  const FieldInfo* field = nullptr;
  nlohmann::json value;        // checked against the field's type
  std::vector<RefValue> refs;  // for object, sound and object-list fields
};

struct BehaviourDef {
  const ClassInfo* cls = nullptr;
  bool enabled = true;
  std::vector<FieldValue> fields;
};

struct ObjectDef {
  std::string name;
  std::string tag;
  bool active = true;
  Vec3 position;  // local to the parent
  int parent = -1;
  std::optional<SpriteRenderer> sprite;
  std::optional<ShapeRenderer> shape;
  std::optional<Collider> collider;
  std::optional<RigidBody> body;
  std::optional<AudioSource> audio;
  std::optional<AnimationPlayer> animation;
  std::vector<BehaviourDef> behaviours;
};

struct SceneDef {
  std::string name;
  int index = -1;
  std::string file;
  Color background{200, 230, 255, 255};
  std::vector<ObjectDef> objects;    // depth-first file order; parents before children
  std::vector<ObjectDef> templates;  // prefabs referenced as overlay templates
};

}  // namespace engine
