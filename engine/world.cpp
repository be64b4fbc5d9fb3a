#include "engine/world.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

#include "engine/registry.h"
#include "engine/scene_catalogue.h"
#include "engine/scene_data.h"
#include "engine/trigger_grid.h"

namespace engine {

void Routine::promise_type::unhandled_exception() noexcept {
  std::fputs("fatal: an exception escaped a routine\n", stderr);
  std::terminate();
}

namespace {
// Asks for the memory of an object or component a few steps ahead in a pass over a
// list, so that its cache line is on its way by the time the pass gets there: the
// objects lie apart on the heap and a pass over many of them waits on memory.
constexpr std::size_t kAhead = 8;
template <class T>
void prefetchAhead(const std::vector<T>& list, std::size_t i, const void* (*pick)(const T&)) noexcept {
#if defined(__GNUC__) || defined(__clang__)
  if (i + kAhead < list.size())
    if (const void* p = pick(list[i + kAhead])) __builtin_prefetch(p);
#else
  (void)list, (void)i, (void)pick;
#endif
}

// A set of contacts with open addressing, rebuilt each frame: a lookup is a few steps
// through one flat array, and filling it allocates nothing once it has grown. A contact
// is known by the places of its two colliders in the world's collider list, which hold
// until the next scene load (the list only grows), packed lower first; 0 is no contact.
class ContactSet {
 public:
  [[nodiscard]] static std::uint64_t key(std::uint32_t a, std::uint32_t b) noexcept {
    return a < b ? (std::uint64_t{a} << 32) | b : (std::uint64_t{b} << 32) | a;
  }
  // Empties the set, with room for `count` keys.
  void reset(std::size_t count) {
    unsigned bits = 4;
    while ((std::size_t{1} << bits) < 2 * count) ++bits;
    slots_.assign(std::size_t{1} << bits, 0);
    shift_ = 64 - bits;
  }
  void clear() { slots_.clear(); }
  [[nodiscard]] bool contains(std::uint64_t key) const noexcept {
    if (slots_.empty()) return false;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = slot(key);; i = (i + 1) & mask) {
      if (slots_[i] == key) return true;
      if (slots_[i] == 0) return false;
    }
  }
  // Adds a key not yet in the set; reset() made room for it.
  void insert(std::uint64_t key) noexcept {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = slot(key);
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = key;
  }

 private:
  [[nodiscard]] std::size_t slot(std::uint64_t key) const noexcept {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
  }
  std::vector<std::uint64_t> slots_;
  unsigned shift_ = 60;
};
}  // namespace

struct World::TriggerScratch {
  TriggerGrid grid;
  std::vector<std::uint32_t> place;  // each shape's place in the collider list
  ContactSet previous;               // the pairs that overlapped in the last frame
  ContactSet current;
  std::vector<std::pair<GameObject*, GameObject*>> fresh;
};

struct World::RoutineEntry {
  Routine::Handle handle;
  Behaviour* owner = nullptr;
  WaitKind kind = WaitKind::None;
  double deadline = 0;
  long long frame = 0;               // frame in which it last suspended
  unsigned long long stamp = 0;      // phase stamp at which it last suspended
  bool cancelled = false;
};

World::World(const SceneCatalogue& catalogue, const Services& services)
    : catalogue_(catalogue), services_(services), scratch_(std::make_unique<TriggerScratch>()) {}

World::~World() {
  for (auto& r : routines_)
    if (r.handle) r.handle.destroy();
  routines_.clear();
}

// ---------------------------------------------------------------- scenes

void World::loadScene(std::string_view name) {
  if (request_.pending) return;  // the first request of a frame wins
  request_ = {true, std::string(name), -1};
}

void World::loadScene(int buildIndex) {
  if (request_.pending) return;
  request_ = {true, {}, buildIndex};
}

void World::applyLoad() {
  if (!request_.pending) return;
  const LoadRequest req = std::move(request_);
  request_ = {};
  const SceneDef* scene = req.index >= 0 ? catalogue_.byIndex(req.index) : catalogue_.byName(req.name);
  if (!scene) {
    warn(req.index >= 0 ? "scene loader: no scene with build index " + std::to_string(req.index)
                        : "scene loader: no scene named \"" + req.name + "\"");
    return;
  }
  // Destroy everything but the survivors (and what is beneath them).
  std::vector<std::unique_ptr<GameObject>> keep;
  for (auto& o : objects_) {
    bool survives = false;
    for (const GameObject* a = o.get(); a; a = a->parent_) survives = survives || a->survivor_;
    if (survives) {
      keep.push_back(std::move(o));
    } else {
      destroyObject(*o);
    }
  }
  for (auto& t : templates_) destroyObject(*t);
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RoutineEntry& r) { return !r.handle; }),
                  routines_.end());
  objects_.clear();
  templates_.clear();
  objects_ = std::move(keep);
  withCollider_.clear();
  withBehaviours_.clear();
  moved_.clear();
  drawn_.clear();
  listed_ = 0;
  scratch_->previous.clear();
  pressed_ = {};
  current_ = scene;
  instantiate(*scene);
  emit("scene", {{"name", scene->name}, {"index", scene->index}});
}

void World::destroyObject(GameObject& object) {
  for (auto& b : object.behaviours_) {
    b->destroyed_ = true;
    for (auto& r : routines_)
      if (r.owner == b.get() && r.handle) {
        r.handle.destroy();
        r.handle = {};
      }
  }
  byId_.erase(object.id_);
}

GameObject* World::createObject(const ObjectDef& def, bool isTemplate) {
  auto obj = std::unique_ptr<GameObject>(new GameObject());
  GameObject* o = obj.get();
  o->id_ = nextId_++;
  o->world_ = this;
  o->name_ = def.name;
  o->tag_ = def.tag;
  o->active_ = def.active;
  o->template_ = isTemplate;
  o->local_ = def.position;
  o->sprite_ = def.sprite;
  o->shape_ = def.shape;
  o->collider_ = def.collider;
  o->body_ = def.body;
  o->audio_ = def.audio;
  o->animation_ = def.animation;
  for (Component* c : std::initializer_list<Component*>{
           o->sprite(), o->shape(), o->collider(), o->body(), o->audio(), o->animation()})
    if (c) c->owner = o;
  for (const auto& bd : def.behaviours) {
    auto b = bd.cls->create();
    b->object_ = o;
    b->world_ = this;
    b->info_ = bd.cls;
    b->enabled_ = bd.enabled;
    o->behaviours_.push_back(std::move(b));
  }
  byId_[o->id_] = o;
  (isTemplate ? templates_ : objects_).push_back(std::move(obj));
  return o;
}

void World::applyFields(Behaviour& b, const BehaviourDef& def, const std::vector<GameObject*>& objects,
                        const std::vector<GameObject*>& templates, GameObject& self) {
  (void)self;
  auto resolve = [&](const RefValue& r) -> ObjectRef {
    if (r.index < 0) return {};
    const auto& list = r.isTemplate ? templates : objects;
    return list.at(static_cast<std::size_t>(r.index))->ref();
  };
  for (const auto& fv : def.fields) {
    const FieldInfo& f = *fv.field;
    const auto& v = fv.value;
    switch (f.type) {
      case FieldType::Bool: f.get<bool>(b) = v.get<bool>(); break;
      case FieldType::Int: f.get<int>(b) = v.get<int>(); break;
      case FieldType::Float: f.get<float>(b) = v.get<float>(); break;
      case FieldType::String: f.get<std::string>(b) = v.get<std::string>(); break;
      case FieldType::Vec2: f.get<Vec2>(b) = {v[0].get<float>(), v[1].get<float>()}; break;
      case FieldType::Vec3:
        f.get<Vec3>(b) = {v[0].get<float>(), v[1].get<float>(), v.size() > 2 ? v[2].get<float>() : 0.0f};
        break;
      case FieldType::Sprite: f.get<Sprite>(b) = {v.get<std::string>()}; break;
      case FieldType::Object: f.get<ObjectRef>(b) = resolve(fv.refs.at(0)); break;
      case FieldType::Sound: f.get<SoundRef>(b) = {resolve(fv.refs.at(0))}; break;
      case FieldType::Objects: {
        auto& list = f.get<ObjectList>(b);
        list.clear();
        for (const auto& r : fv.refs) list.push_back(resolve(r));
        break;
      }
      case FieldType::Sprites: {
        auto& list = f.get<SpriteList>(b);
        list.clear();
        for (const auto& s : v) list.push_back({s.get<std::string>()});
        break;
      }
      case FieldType::Ints: {
        auto& list = f.get<IntList>(b);
        list.clear();
        for (const auto& i : v) list.push_back(i.get<int>());
        break;
      }
    }
  }
}

void World::instantiate(const SceneDef& scene) {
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
  for (std::size_t i = 0; i < scene.templates.size(); ++i)
    for (std::size_t j = 0; j < scene.templates[i].behaviours.size(); ++j)
      applyFields(*templates[i]->behaviours_[j], scene.templates[i].behaviours[j], objects, templates, *templates[i]);
  for (std::size_t i = 0; i < scene.objects.size(); ++i)
    for (std::size_t j = 0; j < scene.objects[i].behaviours.size(); ++j)
      applyFields(*objects[i]->behaviours_[j], scene.objects[i].behaviours[j], objects, templates, *objects[i]);
  renumber();
  drawList_.background = scene.background;
  // onCreate in file order, for the objects that are active in the hierarchy.
  for (std::size_t i = firstNew; i < objects_.size(); ++i) {
    GameObject& o = *objects_[i];
    if (!o.activeInHierarchy()) continue;
    for (std::size_t j = 0; j < o.behaviours_.size(); ++j) {
      Behaviour& b = *o.behaviours_[j];
      if (b.created_ || b.destroyed_) continue;
      b.created_ = true;
      b.onCreate();
    }
  }
  for (std::size_t i = firstNew; i < objects_.size(); ++i)
    if (!objects_[i]->parent_) playOnEnable(*objects_[i]);
  startsPending_ = true;
}

void World::playOnEnable(GameObject& root) {
  if (!root.active_) return;
  if (AudioSource* a = root.audio(); a && a->enabled_ && a->playOnEnable) playSound(*a);
  if (AnimationPlayer* p = root.animation(); p && p->playOnStart) p->playDefault();
  for (GameObject* c : root.children_) playOnEnable(*c);
}

void World::syncLists() {
  for (; listed_ < objects_.size(); ++listed_) {
    GameObject* o = objects_[listed_].get();
    if (Collider* c = o->collider()) withCollider_.emplace_back(o, c);
    if (!o->behaviours_.empty()) withBehaviours_.push_back(o);
    if (o->body() || o->animation()) moved_.push_back({o, o->body(), o->animation()});
    if (o->shape() || o->sprite()) drawn_.push_back({o, o->shape(), o->sprite(), o->animation()});
  }
}

void World::renumber() {
  for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->order_ = i;
}

// ---------------------------------------------------------------- objects

GameObject* World::find(ObjectRef ref) const noexcept {
  if (!ref) return nullptr;
  auto it = byId_.find(ref.id);
  return it == byId_.end() ? nullptr : it->second;
}

AudioSource* World::findAudio(SoundRef ref) const noexcept {
  GameObject* o = find(ref.object);
  return o ? o->audio() : nullptr;
}

std::vector<GameObject*> World::objects() const {
  std::vector<GameObject*> out;
  out.reserve(objects_.size());
  for (const auto& o : objects_) out.push_back(o.get());
  return out;
}

GameObject* World::cloneTree(const GameObject& src, GameObject* parent, std::unordered_map<ObjectId, ObjectId>& map) {
  auto obj = std::unique_ptr<GameObject>(new GameObject());
  GameObject* o = obj.get();
  o->id_ = nextId_++;
  o->world_ = this;
  o->name_ = src.name_;
  o->tag_ = src.tag_;
  o->active_ = src.active_;
  o->local_ = src.local_;
  o->parent_ = parent;
  o->sprite_ = src.sprite_;
  o->shape_ = src.shape_;
  o->collider_ = src.collider_;
  o->body_ = src.body_;
  o->audio_ = src.audio_;
  o->animation_ = src.animation_;
  if (o->animation_) {
    o->animation_->current_.clear();
    o->animation_->playing_ = false;
    o->animation_->time_ = 0;
  }
  for (Component* c : std::initializer_list<Component*>{
           o->sprite(), o->shape(), o->collider(), o->body(), o->audio(), o->animation()})
    if (c) c->owner = o;
  for (const auto& b : src.behaviours_) {
    if (b->destroyed_) continue;
    auto copy = b->info_->clone(*b);
    copy->object_ = o;
    copy->world_ = this;
    copy->info_ = b->info_;
    o->behaviours_.push_back(std::move(copy));
  }
  map[src.id_] = o->id_;
  byId_[o->id_] = o;
  objects_.push_back(std::move(obj));
  if (parent) parent->children_.push_back(o);
  for (const GameObject* c : src.children_) cloneTree(*c, o, map);
  return o;
}

void World::remapRefs(GameObject& root, const std::unordered_map<ObjectId, ObjectId>& map) {
  auto remap = [&](ObjectRef& r) {
    if (auto it = map.find(r.id); it != map.end()) r.id = it->second;
  };
  for (auto& b : root.behaviours_)
    for (const auto& f : b->info_->fields) {
      if (f.type == FieldType::Object) remap(f.get<ObjectRef>(*b));
      if (f.type == FieldType::Sound) remap(f.get<SoundRef>(*b).object);
      if (f.type == FieldType::Objects)
        for (auto& r : f.get<ObjectList>(*b)) remap(r);
    }
  for (GameObject* c : root.children_) remapRefs(*c, map);
}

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
  const Vec3 at = original.position();
  std::unordered_map<ObjectId, ObjectId> map;
  const std::size_t firstNew = objects_.size();
  GameObject* copy = cloneTree(original, nullptr, map);
  copy->local_ = at;
  copy->active_ = true;  // a copy of a template is shown at once
  for (std::size_t i = firstNew; i < objects_.size(); ++i) objects_[i]->order_ = i;
  remapRefs(*copy, map);
  emit("spawn", {{"template", original.name_}, {"position", {at.x, at.y, at.z}}});
  createBehaviours(*copy);
  playOnEnable(*copy);
  startsPending_ = true;
  return copy;
}

void World::keepAcrossLoads(GameObject& object) {
  if (object.parent_) {  // only whole trees survive: it becomes a root, keeping its place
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

void World::destroy(Behaviour& behaviour) {
  if (behaviour.destroyed_) return;
  behaviour.destroyed_ = true;
  cancelRoutines(behaviour);
  sweepPending_ = true;
}

void World::cancelRoutines(const Behaviour& owner) {
  for (auto& r : routines_)
    if (r.owner == &owner) r.cancelled = true;
}

void World::cancelRoutinesBelow(GameObject& root) {
  for (auto& b : root.behaviours_) cancelRoutines(*b);
  for (GameObject* c : root.children_) cancelRoutinesBelow(*c);
}

void World::startRoutine(Behaviour& owner, Routine routine) {
  if (routine.done()) return;
  if (owner.destroyed_ || !owner.object_->activeInHierarchy()) return;  // dropped at once
  Routine::Handle h = routine.release();
  RoutineEntry e;
  e.handle = h;
  e.owner = &owner;
  e.kind = h.promise().wait;
  e.deadline = time_ + h.promise().seconds;
  e.frame = frame_;
  e.stamp = phaseStamp_;
  routines_.push_back(e);
}

std::size_t World::routineCount() const noexcept {
  std::size_t n = 0;
  for (const auto& r : routines_) n += (r.handle && !r.cancelled) ? 1 : 0;
  return n;
}

std::optional<double> World::nextRoutineDeadline() const noexcept {
  std::optional<double> best;
  for (const auto& r : routines_)
    if (r.handle && !r.cancelled && r.kind == WaitKind::Seconds && (!best || r.deadline < *best)) best = r.deadline;
  return best;
}

bool World::routineWaitsForFrame() const noexcept {
  for (const auto& r : routines_)
    if (r.handle && !r.cancelled && (r.kind == WaitKind::NextFrame || r.kind == WaitKind::EndOfFrame)) return true;
  return false;
}

bool World::animating() const noexcept {
  for (const auto& up : objects_) {
    GameObject& o = *up;
    if (!o.activeInHierarchy()) continue;
    if (const AnimationPlayer* a = o.animation(); a && a->playing_) return true;
    if (const RigidBody* b = o.body(); b && b->gravityScale != 0 && (b->velocity.x != 0 || b->velocity.y != 0 || !b->launched))
      return true;
  }
  return false;
}

// ---------------------------------------------------------------- services

void World::emit(std::string type, nlohmann::json fields) {
  services_.events.emit(Event{std::move(type), std::move(fields), frame_, time_});
}

void World::warn(std::string_view message) const { services_.diag.warn(message); }

void World::playSound(AudioSource& source) {
  const bool audible = !services_.audio.paused();
  emit("sound", {{"object", source.object().name()}, {"clip", source.clip}, {"audible", audible}});
  services_.audio.play(source.clip, source.volume);
}

void World::setAudioPaused(bool paused) {
  if (services_.audio.paused() == paused) return;
  services_.audio.setPaused(paused);
  emit("pause", {{"paused", paused}});
}

void World::log(std::string_view line) {
  emit("log", {{"text", std::string(line)}});
  services_.log.write(line);
}

std::string World::preference(std::string_view key) const { return services_.prefs.get(key); }

void World::setPreference(std::string_view key, std::string_view value) {
  services_.prefs.set(key, value);
  emit("pref", {{"key", std::string(key)}, {"value", std::string(value)}});
}

void World::setLanguage(const std::string& code) {
  if (code == drawList_.language) return;
  drawList_.language = code;
  emit("language", {{"language", code}});
}

bool World::openUrl(const std::string& url) {
  if (auto why = refuseLink(url, services_.settings)) {
    warn("link refused: " + *why);
    return false;
  }
  emit("open_url", {{"url", url}});
  return services_.links.open(url);
}

int World::randomRange(int lo, int hi) { return services_.random.range(lo, hi); }

void World::adsInitialize(const std::string& gameId, bool testMode) {
  adsGameId_ = gameId;
  emit("ad", {{"action", "initialize"}, {"game_id", gameId}, {"test_mode", testMode}});
  services_.ads.initialize(gameId, testMode);
}

bool World::adsIsReady(const std::string& placement) { return services_.ads.isReady(placement); }

std::optional<AdContent> World::adsContent(const std::string& placement) {
  return services_.ads.placementContent(placement);
}

void World::adsShow(const AdContent& content) {
  emit("ad", {{"action", "show"}, {"placement", content.placement}, {"game_id", adsGameId_}});
  services_.ads.show(content);
}

void World::animationStarted(AnimationPlayer& player) {
  emit("anim", {{"object", player.object().name()}, {"clip", player.current_}});
}

// ---------------------------------------------------------------- pointer

void World::pointerDown(int finger, Vec2 at) { pointerQueue_.push_back({PointerEvent::Kind::Down, finger, at}); }
void World::pointerMove(int finger, Vec2 at) { pointerQueue_.push_back({PointerEvent::Kind::Move, finger, at}); }
void World::pointerUp(int finger, Vec2 at) { pointerQueue_.push_back({PointerEvent::Kind::Up, finger, at}); }
void World::pointerCancel() { pointerQueue_.push_back({PointerEvent::Kind::Cancel, -1, {}}); }

namespace {
bool contains(GameObject& o, Vec2 p) {
  const Collider* c = o.collider();
  const Vec3 pos = o.position();
  const Vec2 center{pos.x + c->offset.x, pos.y + c->offset.y};
  if (c->shape == Collider::Shape::Circle) return distance(center, p) <= c->radius;
  return std::fabs(p.x - center.x) <= c->size.x / 2 && std::fabs(p.y - center.y) <= c->size.y / 2;
}

int drawOrder(GameObject& o) {
  int order = -1000000;
  if (const SpriteRenderer* s = o.sprite(); s && s->enabled && !s->sprite.empty()) order = std::max(order, s->order);
  if (const ShapeRenderer* s = o.shape(); s && s->enabled) order = std::max(order, s->order);
  return order;
}
}  // namespace

GameObject* World::hitTest(Vec2 at) const {
  GameObject* best = nullptr;
  int bestOrder = 0;
  for (const auto& up : objects_) {
    GameObject& o = *up;
    Collider* c = o.collider();
    if (!c || !c->enabled || !o.activeInHierarchy() || !contains(o, at)) continue;
    const int order = drawOrder(o);
    if (!best || order >= bestOrder) {
      best = &o;
      bestOrder = order;
    }
  }
  return best;
}

void World::dispatch(GameObject& object, void (Behaviour::*callback)()) {
  for (std::size_t j = 0; j < object.behaviours_.size(); ++j) {
    Behaviour& b = *object.behaviours_[j];
    if (b.live() && b.started_) (b.*callback)();
  }
}

void World::releasePointer(bool click) {
  GameObject* pressed = find(pressed_);
  primary_ = -1;
  pressed_ = {};
  if (!pressed || !pressed->activeInHierarchy()) return;
  dispatch(*pressed, &Behaviour::onPointerUp);
  flushStarts();
  if (click && hitTest(pointer_) == pressed) dispatch(*pressed, &Behaviour::onClick);
}

void World::runPointer() {
  auto queue = std::move(pointerQueue_);
  pointerQueue_.clear();
  for (const auto& ev : queue) {
    switch (ev.kind) {
      case PointerEvent::Kind::Down:
        if (primary_ >= 0) break;  // other fingers are ignored until the first lifts
        primary_ = ev.finger;
        pointer_ = ev.at;
        pressFrame_ = frame_;
        if (GameObject* hit = hitTest(ev.at)) {
          pressed_ = hit->ref();
          dispatch(*hit, &Behaviour::onPointerDown);
          flushStarts();
        }
        break;
      case PointerEvent::Kind::Move:
        if (ev.finger == primary_) pointer_ = ev.at;
        break;
      case PointerEvent::Kind::Up:
        if (ev.finger != primary_) break;
        pointer_ = ev.at;
        releasePointer(true);
        break;
      case PointerEvent::Kind::Cancel:
        if (primary_ >= 0) releasePointer(false);
        break;
    }
  }
  if (primary_ >= 0 && pressFrame_ < frame_)
    if (GameObject* pressed = find(pressed_); pressed && pressed->activeInHierarchy())
      dispatch(*pressed, &Behaviour::onPointerDrag);
}

// ---------------------------------------------------------------- triggers

void World::runTriggers() {
  TriggerScratch& t = *scratch_;
  t.grid.clear();
  t.place.clear();
  syncLists();
  for (std::size_t k = 0; k < withCollider_.size(); ++k) {
    prefetchAhead<std::pair<GameObject*, Collider*>>(withCollider_, k, [](const auto& e) -> const void* { return e.second; });
    auto [object, c] = withCollider_[k];
    GameObject& o = *object;
    if (!c->enabled || !o.activeInHierarchy()) continue;
    t.grid.add(colliderShape(*c, o.position().xy()));
    t.place.push_back(static_cast<std::uint32_t>(k));
  }
  const auto& pairs = t.grid.find();
  // A pair that did not overlap in the last frame is a new contact.
  t.fresh.clear();
  t.current.reset(pairs.size());
  for (auto [i, j] : pairs) {
    const std::uint64_t key = ContactSet::key(t.place[i], t.place[j]);
    if (!t.previous.contains(key)) t.fresh.emplace_back(withCollider_[t.place[i]].first, withCollider_[t.place[j]].first);
    t.current.insert(key);
  }
  std::swap(t.previous, t.current);
  if (t.fresh.empty()) return;
  for (auto& [a, b] : t.fresh)
    if (a->order_ > b->order_) std::swap(a, b);
  std::sort(t.fresh.begin(), t.fresh.end(), [](const auto& x, const auto& y) {
    return std::make_pair(x.first->order_, x.second->order_) < std::make_pair(y.first->order_, y.second->order_);
  });
  // Callbacks may spawn objects; the pairs found above stay valid (objects are never
  // destroyed in a frame), and nothing a callback does touches this list.
  for (std::size_t k = 0; k < t.fresh.size(); ++k) {
    auto [a, b] = t.fresh[k];
    for (auto [self, other] : {std::make_pair(a, b), std::make_pair(b, a)}) {
      for (std::size_t j = 0; j < self->behaviours_.size(); ++j) {
        Behaviour& beh = *self->behaviours_[j];
        if (beh.live() && beh.started_ && other->collider()) beh.onTriggerEnter(*other->collider());
      }
    }
    flushStarts();
  }
}

// ---------------------------------------------------------------- update, bodies, animation

void World::flushStarts() {
  while (startsPending_) {
    startsPending_ = false;
    for (std::size_t i = 0; i < objects_.size(); ++i) {
      GameObject& o = *objects_[i];
      if (!o.activeInHierarchy()) continue;
      for (std::size_t j = 0; j < o.behaviours_.size(); ++j) {
        Behaviour& b = *o.behaviours_[j];
        if (b.started_ || !b.enabled_ || b.destroyed_) continue;
        if (!b.created_) {
          b.created_ = true;
          b.onCreate();
        }
        b.started_ = true;
        b.onStart();
      }
    }
  }
}

void World::runUpdate() {
  // Objects spawned by an onUpdate get theirs from the next frame.
  syncLists();
  const std::size_t n = withBehaviours_.size();
  for (std::size_t i = 0; i < n; ++i) {
    GameObject& o = *withBehaviours_[i];
    if (!o.activeInHierarchy()) continue;
    for (std::size_t j = 0; j < o.behaviours_.size(); ++j) {
      Behaviour& b = *o.behaviours_[j];
      if (!b.enabled_ || b.destroyed_ || !b.started_) continue;
      // A callback may have deactivated the object: then no later behaviour runs.
      if (j > 0 && !o.activeInHierarchy()) break;
      b.onUpdate();
    }
  }
}

void World::runBodiesAndAnimations() {
  constexpr float kGravity = 9.81f;
  const float dt = static_cast<float>(dt_);
  syncLists();
  for (const Moved& m : moved_) {
    GameObject& o = *m.object;
    if (!o.activeInHierarchy()) continue;
    if (RigidBody* b = m.body; b && b->gravityScale != 0) {
      if (!b->launched) {
        b->launched = true;
        b->velocity.y += b->launchSpeed;
      }
      b->velocity.y -= kGravity * b->gravityScale * dt;
      Vec3 p = o.position();
      p.x += b->velocity.x * dt;
      p.y += b->velocity.y * dt;
      if (p.y < b->groundY) {
        p.y = b->groundY;
        b->velocity.y = std::fabs(b->velocity.y) * b->bounce;
        b->velocity.x *= 0.8f;
        if (b->velocity.y < 0.6f) b->velocity = {};
      }
      o.setPosition(p);
    }
    if (AnimationPlayer* a = m.animation; a && a->playing_) {
      a->time_ += dt_;
      const AnimationClip* clip = catalogue_.clip(a->current_);
      if (!clip || (!clip->loop && a->time_ >= clip->duration)) a->playing_ = false;
    }
  }
}

// ---------------------------------------------------------------- routines

void World::runRoutines(Phase phase) {
  const unsigned long long stamp = ++phaseStamp_;
  const std::size_t n = routines_.size();
  for (std::size_t i = 0; i < n; ++i) {
    {
      RoutineEntry& e = routines_[i];
      if (!e.handle || e.cancelled || e.stamp >= stamp) continue;
      bool due = false;
      if (phase == Phase::Routines) {
        due = (e.kind == WaitKind::Seconds && time_ + 1e-9 >= e.deadline) ||
              (e.kind == WaitKind::NextFrame && e.frame < frame_);
      } else {
        due = e.kind == WaitKind::EndOfFrame;
      }
      if (!due) continue;
    }
    Routine::Handle h = routines_[i].handle;
    h.resume();
    RoutineEntry& e = routines_[i];  // the list may have grown
    if (!e.handle) continue;         // destroyed while it ran (cannot happen, kept for safety)
    if (h.done() || e.cancelled) {
      h.destroy();
      e.handle = {};
      continue;
    }
    e.kind = h.promise().wait;
    e.deadline = time_ + h.promise().seconds;
    e.frame = frame_;
    e.stamp = phaseStamp_;
  }
}

// ---------------------------------------------------------------- draw

void World::buildDrawList() {
  // By sorting order, then scene order. Frame after frame the same orders hold the same
  // number of items as a rule: then the last frame's counts say where each item goes and
  // one pass writes it there. When they do not, a first pass finds what shows and the
  // orders and the second writes each item into its place: in turn when already sorted,
  // by a counting sort when the orders are small numbers, else by sorting small keys.
  constexpr std::uint8_t kShape = 1, kSprite = 2;
  syncLists();
  auto& items = drawList_.items;
  const auto partsOf = [&](const Drawn& d) -> std::uint8_t {
    if (!d.object->activeInHierarchy()) return 0;
    return static_cast<std::uint8_t>((d.shape && d.shape->enabled ? kShape : 0) |
                                     (d.sprite && d.sprite->enabled && !d.sprite->sprite.empty() ? kSprite : 0));
  };
  // Writes the items of one entry (its shape, then its picture) where place(order) says;
  // false when it has no place for one.
  const auto build = [&](const Drawn& drawn, std::uint8_t parts, auto&& place) {
    Keyframe key;
    if (AnimationPlayer* a = drawn.animation; a && !a->current_.empty())
      if (const AnimationClip* clip = catalogue_.clip(a->current_)) key = sampleClip(*clip, a->time_);
    const Vec3 p = drawn.object->position();
    const bool tinted = key.tint != Color{};
    const auto tint = [&](Color c) {
      if (!tinted) return c;
      return Color{static_cast<std::uint8_t>(c.r * key.tint.r / 255), static_cast<std::uint8_t>(c.g * key.tint.g / 255),
                   static_cast<std::uint8_t>(c.b * key.tint.b / 255), static_cast<std::uint8_t>(c.a * key.tint.a / 255)};
    };
    if (parts & kShape) {
      const ShapeRenderer& s = *drawn.shape;
      DrawItem* d = place(s.order);
      if (!d) return false;
      *d = DrawItem{};
      d->kind = DrawItem::Kind::Shape;
      d->shape = s.kind;
      d->center = {p.x + key.offset.x, p.y + key.offset.y};
      d->size = s.size * key.scale;
      d->rotation = key.rotation;
      d->corner = s.corner * key.scale;
      d->color = tint(s.color);
      d->outline = tint(s.outline);
      d->outlineWidth = s.outlineWidth;
      d->order = s.order;
    }
    if (parts & kSprite) {
      const SpriteRenderer& s = *drawn.sprite;
      DrawItem* d = place(s.order);
      if (!d) return false;
      *d = DrawItem{};
      d->kind = DrawItem::Kind::Sprite;
      d->sprite = &s.sprite;
      d->center = {p.x + key.offset.x, p.y + key.offset.y};
      d->size = s.size * key.scale;
      d->rotation = key.rotation;
      d->color = tint(s.color);
      d->order = s.order;
    }
    return true;
  };

  if (drawPlanned_) {
    drawFill_.assign(drawPlanCount_.size(), 0);
    const auto planned = [&](int order) -> DrawItem* {
      const long long i = static_cast<long long>(order) - drawPlanLowest_;
      if (i < 0 || i >= static_cast<long long>(drawPlanCount_.size())) return nullptr;
      const auto at = static_cast<std::size_t>(i);
      if (drawFill_[at] == drawPlanCount_[at]) return nullptr;
      return &items[drawPlanStart_[at] + drawFill_[at]++];
    };
    bool fits = true;
    for (std::size_t k = 0; k < drawn_.size() && fits; ++k) {
      prefetchAhead<Drawn>(drawn_, k, [](const Drawn& e) -> const void* { return e.object; });
      prefetchAhead<Drawn>(drawn_, k, [](const Drawn& e) -> const void* { return e.sprite; });
      if (const std::uint8_t parts = partsOf(drawn_[k])) fits = build(drawn_[k], parts, planned);
    }
    if (fits && drawFill_ == drawPlanCount_) return;
  }

  drawParts_.resize(drawn_.size());
  drawOrders_.clear();
  bool sorted = true;
  for (std::size_t k = 0; k < drawn_.size(); ++k) {
    const Drawn& d = drawn_[k];
    prefetchAhead<Drawn>(drawn_, k, [](const Drawn& e) -> const void* { return e.object; });
    prefetchAhead<Drawn>(drawn_, k, [](const Drawn& e) -> const void* { return e.sprite; });
    const std::uint8_t parts = partsOf(d);
    if (parts & kShape) {
      sorted = sorted && (drawOrders_.empty() || drawOrders_.back() <= d.shape->order);
      drawOrders_.push_back(d.shape->order);
    }
    if (parts & kSprite) {
      sorted = sorted && (drawOrders_.empty() || drawOrders_.back() <= d.sprite->order);
      drawOrders_.push_back(d.sprite->order);
    }
    drawParts_[k] = parts;
  }
  const std::size_t total = drawOrders_.size();
  enum class Placing { InTurn, ByOrder, ByKey } placing = Placing::InTurn;
  int lowest = 0;
  drawPlanned_ = false;
  if (total > 0) {
    const auto [lo, hi] = std::minmax_element(drawOrders_.begin(), drawOrders_.end());
    lowest = *lo;
    const auto spread = static_cast<std::size_t>(static_cast<long long>(*hi) - lowest) + 1;
    if (spread <= total + 64) {
      // Counts per order: the counting sort's runs, and the plan for the next frame.
      drawPlanCount_.assign(spread, 0);
      for (const int order : drawOrders_) ++drawPlanCount_[static_cast<std::size_t>(order - lowest)];
      drawPlanStart_.resize(spread);
      std::uint32_t run = 0;
      for (std::size_t i = 0; i < spread; ++i) {
        drawPlanStart_[i] = run;
        run += drawPlanCount_[i];
      }
      drawPlanLowest_ = lowest;
      drawPlanned_ = true;
      if (!sorted) {
        placing = Placing::ByOrder;
        drawPlace_ = drawPlanStart_;
      }
    } else if (!sorted) {
      placing = Placing::ByKey;
      drawKeys_.clear();
      for (std::size_t i = 0; i < total; ++i) drawKeys_.emplace_back(drawOrders_[i], static_cast<std::uint32_t>(i));
      std::sort(drawKeys_.begin(), drawKeys_.end());  // the index breaks ties: stable
      drawPlace_.resize(total);
      for (std::size_t i = 0; i < total; ++i) drawPlace_[drawKeys_[i].second] = static_cast<std::uint32_t>(i);
    }
  }
  if (items.size() != total) items.resize(total);
  std::size_t next = 0;  // the next item in scene order
  const auto place = [&](int) -> DrawItem* {
    const std::size_t i = next++;
    switch (placing) {
      case Placing::InTurn: return &items[i];
      case Placing::ByOrder: return &items[drawPlace_[static_cast<std::size_t>(drawOrders_[i] - lowest)]++];
      case Placing::ByKey: break;
    }
    return &items[drawPlace_[i]];
  };
  for (std::size_t k = 0; k < drawn_.size(); ++k)
    if (drawParts_[k] != 0) build(drawn_[k], drawParts_[k], place);
}

// ---------------------------------------------------------------- sweep and the frame

void World::sweep() {
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [](RoutineEntry& r) {
                                   if (r.handle && r.cancelled) {
                                     r.handle.destroy();
                                     r.handle = {};
                                   }
                                   return !r.handle;
                                 }),
                  routines_.end());
  // Destroyed behaviours stay on their objects, flagged, until the scene is replaced:
  // lookups and callbacks skip them, and a dump can still show what was destroyed.
  sweepPending_ = false;
}

void World::step(double dt) {
  if (!(dt >= 0)) dt = 0;  // also catches NaN
  dt_ = std::min(dt, kMaxFrameTime);
  ++frame_;
  time_ += dt_;
  services_.ads.tick(dt_);

  phase_ = Phase::SceneLoad;
  applyLoad();
  phase_ = Phase::Start;
  flushStarts();
  phase_ = Phase::Pointer;
  runPointer();
  flushStarts();
  phase_ = Phase::Triggers;
  runTriggers();
  flushStarts();
  phase_ = Phase::Update;
  runUpdate();
  flushStarts();
  runBodiesAndAnimations();
  phase_ = Phase::Routines;
  runRoutines(Phase::Routines);
  flushStarts();
  phase_ = Phase::Draw;
  buildDrawList();
  phase_ = Phase::EndOfFrame;
  runRoutines(Phase::EndOfFrame);
  flushStarts();
  sweep();
}

}  // namespace engine
