// The objects of the world: making them from a scene's definitions, copying them,
// looking them up, switching them on and off.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "engine/field_visitor.h"
#include "engine/scene_data.h"
#include "engine/world.h"

namespace engine {

// What a new object starts with, from a scene file or from the object it copies.
struct World::ObjectParts {
  // The strings and components are held by reference, so a value of this type must not outlive the
  // definition or object it was built from. Both callers build one as a temporary argument, and
  // addObject copies out of it.
  const std::string& name;
  const std::string& tag;
  bool active;
  Vec3 local;
  const std::optional<SpriteRenderer>& sprite;
  const std::optional<ShapeRenderer>& shape;
  const std::optional<Collider>& collider;
  const std::optional<RigidBody>& body;
  const std::optional<AudioSource>& audio;
  const std::optional<AnimationPlayer>& animation;
};

// Gives the object the next id, copies the parts in and hands ownership to templates_ or objects_.
// The parent links and order_ are left to the callers.
GameObject* World::addObject(const ObjectParts& parts, bool isTemplate) {
  auto obj = std::unique_ptr<GameObject>(new GameObject());
  GameObject* o = obj.get();
  o->id_ = nextId_++;
  o->world_ = this;
  o->name_ = parts.name;
  o->tag_ = parts.tag;
  o->active_ = parts.active;
  o->template_ = isTemplate;
  o->local_ = parts.local;
  o->sprite_ = parts.sprite;
  o->shape_ = parts.shape;
  o->collider_ = parts.collider;
  o->body_ = parts.body;
  o->audio_ = parts.audio;
  o->animation_ = parts.animation;
  // Runs after the copies above, so each component present names this object as its owner,
  // whatever the source's component held.
  for (Component* c :
       std::initializer_list<Component*>{o->sprite(), o->shape(), o->collider(), o->body(), o->audio(), o->animation()})
    if (c) c->owner = o;
  // The raw pointer stays good after the move below, since moving the unique_ptr does not move the
  // object itself.
  byId_[o->id_] = o;
  (isTemplate ? templates_ : objects_).push_back(std::move(obj));
  return o;
}

// The class info is kept because cloneTree copies a behaviour through it and remapRefs walks its
// fields. The returned reference is to the heap object, so it survives later growth of
// behaviours_.
Behaviour& World::attach(GameObject& object, std::unique_ptr<Behaviour> behaviour, const ClassInfo* cls) {
  behaviour->object_ = &object;
  behaviour->world_ = this;
  behaviour->info_ = cls;
  object.behaviours_.push_back(std::move(behaviour));
  return *object.behaviours_.back();
}

// Makes the object with its behaviours, but without a parent or field values. Those refer to other
// entries of the scene by index and must wait until all of them exist.
GameObject* World::createObject(const ObjectDef& def, bool isTemplate) {
  GameObject* o = addObject({def.name, def.tag, def.active, def.position, def.sprite, def.shape, def.collider, def.body,
                             def.audio, def.animation},
                            isTemplate);
  for (const auto& bd : def.behaviours) attach(*o, bd.cls->create(), bd.cls).enabled_ = bd.enabled;
  return o;
}

// Copies depth first, each parent before its children, so the new tree lies in one run at the end
// of objects_. Every old id is entered in map with its new one; until remapRefs runs, copied
// references still name the originals.
GameObject* World::cloneTree(const GameObject& src, GameObject* parent, std::unordered_map<ObjectId, ObjectId>& map) {
  GameObject* o = addObject({src.name_, src.tag_, src.active_, src.local_, src.sprite_, src.shape_, src.collider_,
                             src.body_, src.audio_, src.animation_},
                            false);
  o->parent_ = parent;
  if (o->animation_) {  // a copy starts still
    o->animation_->current_.clear();
    o->animation_->playing_ = false;
    o->animation_->time_ = 0;
  }
  // Destroyed behaviours are left out, so an index into the copy's behaviours may differ from the
  // index in the source.
  for (const auto& b : src.behaviours_)
    if (!b->destroyed_) attach(*o, b->info_->clone(*b), b->info_);
  map[src.id_] = o->id_;
  if (parent) parent->children_.push_back(o);
  for (const GameObject* c : src.children_) cloneTree(*c, o, map);
  return o;
}

// Writes the scene's values over what the behaviour's constructor set; fields the scene does not
// name keep those values. Both lists must already be complete, in the order of the scene file.
void World::applyFields(Behaviour& b, const BehaviourDef& def, const std::vector<GameObject*>& objects,
                        const std::vector<GameObject*>& templates) {
  auto resolve = [&](const RefValue& r) -> ObjectRef {
    // A negative index stands for no object and gives an empty reference. An index past the end of
    // the list makes at() throw.
    if (r.index < 0) return {};
    const auto& list = r.isTemplate ? templates : objects;
    return list.at(static_cast<std::size_t>(r.index))->ref();
  };
  for (const auto& fv : def.fields) {
    const auto& v = fv.value;
    visitField(
        *fv.field, b,
        Overloaded{
            [&](Vec2& out) {
              out = {v[0].get<float>(), v[1].get<float>()};
            },
            [&](Vec3& out) {
              // The third number may be left out: [3, 4] becomes (3, 4, 0).
              out = {v[0].get<float>(), v[1].get<float>(), v.size() > 2 ? v[2].get<float>() : 0.0f};
            },
            [&](Sprite& out) { out = {v.get<std::string>()}; }, [&](ObjectRef& out) { out = resolve(fv.refs.at(0)); },
            [&](SoundRef& out) { out = {resolve(fv.refs.at(0))}; },
            [&](ObjectList& out) {
              // Emptied first, so the scene's list replaces a default list instead of adding to
              // it.
              out.clear();
              for (const auto& r : fv.refs) out.push_back(resolve(r));
            },
            [&](SpriteList& out) {
              out.clear();
              for (const auto& sp : v) out.push_back({sp.get<std::string>()});
            },
            [&](IntList& out) {
              out.clear();
              for (const auto& i : v) out.push_back(i.get<int>());
            },
            [&](auto& out) { out = v.get<std::remove_reference_t<decltype(out)>>(); },  // bool, int, float, text
        });
  }
}

// Points references inside a copied tree at the copies. If objects 5 and 6 were copied as 20 and
// 21, a reference to 6 becomes 21, while one to object 9, outside the tree, stays 9. The map must
// be complete, since a parent may refer to a child.
void World::remapRefs(GameObject& root, const std::unordered_map<ObjectId, ObjectId>& map) {
  auto remap = [&](ObjectRef& r) {
    if (auto it = map.find(r.id); it != map.end()) r.id = it->second;
  };
  for (auto& b : root.behaviours_)
    for (const auto& f : b->info_->fields)
      visitField(f, *b,
                 Overloaded{[&](ObjectRef& r) { remap(r); }, [&](SoundRef& r) { remap(r.object); },
                            [&](ObjectList& list) {
                              for (auto& r : list) remap(r);
                            },
                            [](auto&) {}});
  for (GameObject* c : root.children_) remapRefs(*c, map);
}

// Works in passes: all objects, then parent links, then fields, then order numbers, and only then
// onCreate. A behaviour's onCreate can therefore look up any object of the scene and find its
// fields filled.
void World::instantiate(const SceneDef& scene) {
  // The world may already hold objects; those from this index on are the ones to be created and
  // switched on below.
  const std::size_t firstNew = objects_.size();
  std::vector<GameObject*> templates;
  for (const auto& def : scene.templates) templates.push_back(createObject(def, true));
  for (std::size_t i = 0; i < scene.templates.size(); ++i)
    if (int p = scene.templates[i].parent; p >= 0) {
      templates[i]->parent_ = templates[static_cast<std::size_t>(p)];
      templates[static_cast<std::size_t>(p)]->children_.push_back(templates[i]);
    }
  std::vector<GameObject*> objects;
  for (const auto& def : scene.objects) objects.push_back(createObject(def, false));
  for (std::size_t i = 0; i < scene.objects.size(); ++i)
    if (int p = scene.objects[i].parent; p >= 0) {
      objects[i]->parent_ = objects[static_cast<std::size_t>(p)];
      objects[static_cast<std::size_t>(p)]->children_.push_back(objects[i]);
    }
  // Behaviour j matches definition j because createObject attached them in that order and nothing
  // has removed one yet.
  for (std::size_t i = 0; i < scene.templates.size(); ++i)
    for (std::size_t j = 0; j < scene.templates[i].behaviours.size(); ++j)
      applyFields(*templates[i]->behaviours_[j], scene.templates[i].behaviours[j], objects, templates);
  for (std::size_t i = 0; i < scene.objects.size(); ++i)
    for (std::size_t j = 0; j < scene.objects[i].behaviours.size(); ++j)
      applyFields(*objects[i]->behaviours_[j], scene.objects[i].behaviours[j], objects, templates);
  renumber();
  drawList_.background = scene.background;
  // onCreate in file order, for the objects that are active in the hierarchy.
  for (std::size_t i = firstNew; i < objects_.size(); ++i) {
    // Taken from the heap object, and the loops go by index, because onCreate may spawn objects,
    // which lengthens objects_ and can move its storage.
    GameObject& o = *objects_[i];
    if (!o.activeInHierarchy()) continue;
    for (std::size_t j = 0; j < o.behaviours_.size(); ++j) {
      Behaviour& b = *o.behaviours_[j];
      // An onCreate that ran earlier may have spawned or switched on this object, and so created
      // its behaviours already.
      if (b.created_ || b.destroyed_) continue;
      b.created_ = true;
      b.onCreate();
    }
  }
  for (std::size_t i = firstNew; i < objects_.size(); ++i)
    if (!objects_[i]->parent_) playOnEnable(*objects_[i]);
  startsPending_ = true;
}

// Plays parents before children and stops at an inactive object, which silences its whole branch.
// It tests only the flags from root down, so the caller answers for the objects above.
void World::playOnEnable(GameObject& root) {
  if (!root.active_) return;
  if (AudioSource* a = root.audio(); a && a->enabled_ && a->playOnEnable) playSound(*a);
  if (AnimationPlayer* p = root.animation(); p && p->playOnStart) p->playDefault();
  for (GameObject* c : root.children_) playOnEnable(*c);
}

// Makes order_ equal to the index in objects_. Templates are not numbered.
void World::renumber() {
  for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->order_ = i;
}

// An empty reference or an id no longer registered gives null, so the result must be tested.
// Templates are registered too and can be found.
GameObject* World::find(ObjectRef ref) const noexcept {
  if (!ref) return nullptr;
  auto it = byId_.find(ref.id);
  return it == byId_.end() ? nullptr : it->second;
}

AudioSource* World::findAudio(SoundRef ref) const noexcept {
  GameObject* o = find(ref.object);
  return o ? o->audio() : nullptr;
}

// A snapshot without the templates: objects added later do not appear in it, and the pointers do
// not own anything.
std::vector<GameObject*> World::objects() const {
  std::vector<GameObject*> out;
  out.reserve(objects_.size());
  for (const auto& o : objects_) out.push_back(o.get());
  return out;
}

// Goes parent first and skips inactive branches, whose created_ flags stay false so that setActive
// can create them later. The flag is set before the call, so a nested pass started from onCreate
// does not run it again.
void World::createBehaviours(GameObject& root) {
  if (!root.active_) return;
  for (std::size_t j = 0; j < root.behaviours_.size(); ++j) {
    Behaviour& b = *root.behaviours_[j];
    if (b.created_ || b.destroyed_) continue;
    b.created_ = true;
    b.onCreate();
  }
  for (std::size_t i = 0; i < root.children_.size(); ++i) createBehaviours(*root.children_[i]);
}

GameObject* World::spawn(const GameObject& original) {
  // The copy becomes a root, so the place of the original, not its offset from a parent, has to
  // become local_.
  const Vec3 at = original.position();
  std::unordered_map<ObjectId, ObjectId> map;
  const std::size_t firstNew = objects_.size();
  GameObject* copy = cloneTree(original, nullptr, map);
  copy->local_ = at;
  copy->active_ = true;  // a copy of a template is shown at once
  // Only the tail needs numbers, as the earlier objects have not moved: with ten objects present,
  // a tree of three gets 10, 11 and 12.
  for (std::size_t i = firstNew; i < objects_.size(); ++i) objects_[i]->order_ = i;
  // Must come before createBehaviours, or onCreate would act on the original's children instead of
  // the copy's.
  remapRefs(*copy, map);
  // Sent before onCreate runs, so a spawn made from there is reported after this one.
  emit("spawn", {{"template", original.name_}, {"position", {at.x, at.y, at.z}}});
  createBehaviours(*copy);
  playOnEnable(*copy);
  startsPending_ = true;
  return copy;
}

void World::keepAcrossLoads(GameObject& object) {
  if (object.parent_) {  // only whole trees survive: it becomes a root, keeping its place
    // Read while the parent is still linked, since the place depends on it.
    const Vec3 at = object.position();
    auto& siblings = object.parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &object), siblings.end());
    object.parent_ = nullptr;
    object.local_ = at;
  }
  object.survivor_ = true;
}

void World::setActive(GameObject& object, bool on) {
  if (object.active_ == on) return;
  // The state in the hierarchy is compared before and after the change. Under an inactive parent
  // only the flag changes; when the parent is switched on later, createBehaviours and playOnEnable
  // reach this object from there.
  const bool wasActive = object.activeInHierarchy();
  object.active_ = on;
  if (wasActive && !on) {
    cancelRoutinesBelow(object);
  } else if (!wasActive && object.activeInHierarchy()) {
    createBehaviours(object);
    playOnEnable(object);
    startsPending_ = true;
  }
}

void World::setEnabled(Behaviour& behaviour, bool on) {
  if (behaviour.destroyed_ || behaviour.enabled_ == on) return;
  behaviour.enabled_ = on;
  if (on && !behaviour.started_) startsPending_ = true;
}

// Only marks the behaviour and stops its routines. The entry stays in behaviours_, so a loop over
// them that is under way is not disturbed; such loops test destroyed_.
void World::destroy(Behaviour& behaviour) {
  if (behaviour.destroyed_) return;
  behaviour.destroyed_ = true;
  cancelRoutines(behaviour);
  sweepPending_ = true;
}

namespace {
// The object must have a collider; hitTest checks that first. A box's size is its full width and
// height: width 4 around x = 10 covers 8 to 12, edges included.
bool contains(GameObject& o, Vec2 p) {
  const Collider* c = o.collider();
  const Vec3 pos = o.position();
  const Vec2 center{pos.x + c->offset.x, pos.y + c->offset.y};
  if (c->shape == Collider::Shape::Circle) return distance(center, p) <= c->radius;
  return std::fabs(p.x - center.x) <= c->size.x / 2 && std::fabs(p.y - center.y) <= c->size.y / 2;
}

// The higher order of the sprite and shape that are enabled, leaving out a sprite with no picture.
// An object showing neither gets a very low order, so it can be hit but yields to drawn ones.
int drawOrder(GameObject& o) {
  int order = -1000000;
  if (const SpriteRenderer* s = o.sprite(); s && s->enabled && !s->sprite.empty()) order = std::max(order, s->order);
  if (const ShapeRenderer* s = o.shape(); s && s->enabled) order = std::max(order, s->order);
  return order;
}
}  // namespace

GameObject* World::hitTest(Vec2 at, const GameObject* ignoring) const {
  GameObject* best = nullptr;
  int bestOrder = 0;
  // Climbs from the object to its root, so everything below the ignored object is passed over as
  // well.
  const auto ignored = [ignoring](const GameObject& o) {
    for (const GameObject* a = &o; ignoring && a; a = a->parent())
      if (a == ignoring) return true;
    return false;
  };
  for (const auto& up : objects_) {
    GameObject& o = *up;
    Collider* c = o.collider();
    if (!c || !c->enabled || !o.activeInHierarchy() || !contains(o, at) || ignored(o)) continue;
    const int order = drawOrder(o);
    // On equal order the later object in objects_ wins. The test of best lets a first hit with a
    // negative order count, though bestOrder starts at 0.
    if (!best || order >= bestOrder) {
      best = &o;
      bestOrder = order;
    }
  }
  return best;
}

}  // namespace engine
