/*
 * Runs the game frame by frame: step() advances the clock, then takes the scene load, input,
 * triggers, updates, bodies, routines and drawing in a fixed order. Requests from outside or from
 * callbacks (a load, pointer events, keys) are only queued, and a later frame takes them up. The
 * passes read flat lists of raw pointers that syncLists() extends as objects appear, and
 * applyLoad() empties them together with the objects they point to. Between passes flushStarts()
 * starts new behaviours, so that the next pass finds them ready. Routines are coroutines whose
 * frames the world owns: they are flagged when cancelled and destroyed once they are not running.
 */
#include "engine/world.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

#include "engine/prefetch.h"
#include "engine/registry.h"
#include "engine/scene_catalogue.h"
#include "engine/scene_data.h"

namespace engine {

// An exception leaving a routine ends the program here, so runRoutines() never has to handle one
// coming out of resume().
void Routine::promise_type::unhandled_exception() noexcept {
  std::fputs("fatal: an exception escaped a routine\n", stderr);
  std::terminate();
}

// Owns one suspended coroutine. The wait is copied from its promise at each suspension; an empty
// handle marks an entry that is finished and only waits to be erased.
struct World::RoutineEntry {
  Routine::Handle handle;
  Behaviour* owner = nullptr;
  WaitKind kind = WaitKind::None;
  double deadline = 0;
  long long frame = 0;           // frame in which it last suspended
  unsigned long long stamp = 0;  // phase stamp at which it last suspended
  bool cancelled = false;
};

World::World(const SceneCatalogue& catalogue, const Services& services) : catalogue_(catalogue), services_(services) {}

World::~World() {
  // The handles do not free their frames by themselves. Destroying them here, before the members
  // go, means that locals of a routine are destructed while the objects still exist.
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
  // The request is taken and cleared before any work, so a load asked for while this one is
  // applied is queued for the next frame instead of being lost.
  const LoadRequest req = std::move(request_);
  request_ = {};
  leaving_ = false;  // loaded, or staying where it is when there is no such scene
  const SceneDef* scene = req.index >= 0 ? catalogue_.byIndex(req.index) : catalogue_.byName(req.name);
  // Nothing has been destroyed yet, so an unknown scene leaves the current one running as it was.
  if (!scene) {
    warn(req.index >= 0 ? "scene loader: no scene with build index " + std::to_string(req.index)
                        : "scene loader: no scene named \"" + req.name + "\"");
    return;
  }
  // Destroy everything but the survivors (and what is beneath them).
  std::vector<std::unique_ptr<GameObject>> keep;
  for (auto& o : objects_) {
    bool survives = false;
    // An object survives when it or anything above it is marked. The walk up may pass objects
    // already handled by this loop: they are still allocated, because destroyed ones are freed
    // only by objects_.clear().
    for (const GameObject* a = o.get(); a; a = a->parent_) survives = survives || a->survivor_;
    if (survives) {
      keep.push_back(std::move(o));
    } else {
      destroyObject(*o);
    }
  }
  for (auto& t : templates_) destroyObject(*t);
  // Erased before the objects are freed, so that no entry keeps a pointer to a dead owner.
  // Routines of surviving objects stay and go on waiting.
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RoutineEntry& r) { return !r.handle; }),
                  routines_.end());
  objects_.clear();
  templates_.clear();
  objects_ = std::move(keep);
  withCollider_.clear();
  updated_.clear();
  moved_.clear();
  drawn_.clear();
  // The lists held pointers into the old scene. Counting from 0 again makes the next syncLists()
  // list the survivors first and then the new scene's objects.
  listed_ = 0;
  // Contacts name objects by their place in withCollider_, which is rebuilt, so old pairs would
  // mean other objects.
  contacts_.clear();
  // Only the press is forgotten: a real finger that is down keeps primary_, and other fingers stay
  // ignored until it lifts.
  pressed_ = {};
  // What carried a picture left with it: its press, and what it had still to do.
  if (primary_ == kGameFinger) primary_ = -1;
  pointerQueue_.erase(std::remove_if(pointerQueue_.begin(), pointerQueue_.end(),
                                     [](const PointerEvent& e) { return e.finger == kGameFinger; }),
                      pointerQueue_.end());
  current_ = scene;
  instantiate(*scene);
  emit("scene", {{"name", scene->name}, {"index", scene->index}});
}

// Cuts an object off without freeing it; the caller does that. It destroys coroutine frames
// directly, so it must not run from inside a routine: applyLoad() calls it at the start of a
// frame, when none is running.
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

// Adds only what is new: with 5 objects listed and 7 present, it visits places 5 and 6. Calling it
// again without new objects does nothing.
void World::syncLists() {
  for (; listed_ < objects_.size(); ++listed_) {
    GameObject* o = objects_[listed_].get();
    if (Collider* c = o->collider()) withCollider_.emplace_back(o, c);
    for (const auto& b : o->behaviours_) updated_.push_back(b.get());
    if (o->body() || o->animation()) moved_.push_back({o, o->body(), o->animation()});
    if (o->shape() || o->sprite()) drawn_.push_back({o, o->shape(), o->sprite(), o->animation()});
  }
}

// ---------------------------------------------------------------- routines

void World::cancelRoutines(const Behaviour& owner) {
  // Only flagged, because the caller may be the routine itself, and destroying a running coroutine
  // is undefined. runRoutines() ends that one when it suspends; sweep() ends the others.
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
  // The list takes over the coroutine only after both checks; until then the Routine passed in
  // still owns it.
  Routine::Handle h = routine.release();
  RoutineEntry e;
  e.handle = h;
  e.owner = &owner;
  e.kind = h.promise().wait;
  e.deadline = time_ + h.promise().seconds;
  e.frame = frame_;
  // The stamp of the latest pass: a routine started during an update may be resumed by this
  // frame's own passes, but one started inside a pass has to wait for a later one.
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
    // Comparing with exactly 0 works because runBodiesAndAnimations() sets the velocity to zero
    // when a body comes to rest. A body not yet launched counts as moving.
    if (const RigidBody* b = o.body();
        b && b->gravityScale != 0 && (b->velocity.x != 0 || b->velocity.y != 0 || !b->launched))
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
  // The clip is handed to the output even while audio is paused; only the event tells that it was
  // not audible.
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
  const LinkCheck* check = services_.game.find<const LinkCheck>();
  // A game that offers no link check has every address refused.
  if (auto why = check ? check->refuse(url) : std::optional<std::string>("no link check for this game")) {
    warn("link refused: " + *why);
    return false;
  }
  // Reported before the opener is asked, so the event appears even when opening fails.
  emit("open_url", {{"url", url}});
  return services_.links.open(url);
}

int World::randomRange(int lo, int hi) { return services_.random.range(lo, hi); }

void World::animationStarted(AnimationPlayer& player) {
  emit("anim", {{"object", player.object().name()}, {"clip", player.current_}});
}

// ---------------------------------------------------------------- pointer

void World::pointerDown(int finger, Vec2 at) { pointerQueue_.push_back({PointerEvent::Kind::Down, finger, at}); }
void World::pointerMove(int finger, Vec2 at) { pointerQueue_.push_back({PointerEvent::Kind::Move, finger, at}); }
void World::pointerUp(int finger, Vec2 at) { pointerQueue_.push_back({PointerEvent::Kind::Up, finger, at}); }
// Carries no finger: it releases whichever one holds the pointer when the event is handled.
void World::pointerCancel() { pointerQueue_.push_back({PointerEvent::Kind::Cancel, -1, {}}); }

void World::dispatch(GameObject& object, void (Behaviour::*callback)()) {
  for (std::size_t j = 0; j < object.behaviours_.size(); ++j) {
    Behaviour& b = *object.behaviours_[j];
    // Checked anew before each call, so what one callback switches off is already skipped later in
    // the same loop.
    if (b.live() && b.started_) (b.*callback)();
  }
}

void World::releasePointer(bool click) {
  GameObject* pressed = find(pressed_);
  // Cleared before the callbacks, which therefore see the pointer as released.
  primary_ = -1;
  pressed_ = {};
  if (!pressed || !pressed->activeInHierarchy()) return;
  dispatch(*pressed, &Behaviour::onPointerUp);
  flushStarts();
  // A click needs the release point to hit the object that was pressed. The test comes after
  // onPointerUp, so an object which that callback moved away from the point gets no click.
  if (click && hitTest(pointer_) == pressed) dispatch(*pressed, &Behaviour::onClick);
}

void World::keyDown(Key key) { keyQueue_.push_back(key); }

void World::runPointer() {
  keys_ = std::move(keyQueue_);
  keyQueue_.clear();
  // The queue is moved out, so events that a callback adds wait for the next frame and cannot
  // disturb this loop.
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
  // Dragging begins in the frame after the press, then comes once a frame while the finger is
  // held, whether it moved or not. A press and release within one frame give a click and no drag.
  if (primary_ >= 0 && pressFrame_ < frame_)
    if (GameObject* pressed = find(pressed_); pressed && pressed->activeInHierarchy())
      dispatch(*pressed, &Behaviour::onPointerDrag);
}

// ---------------------------------------------------------------- triggers

void World::runTriggers() {
  syncLists();
  const auto& fresh = contacts_.begin(withCollider_);
  // Callbacks may spawn objects; the contacts found above stay valid (objects are never
  // destroyed in a frame, the collider list only grows), and nothing a callback does
  // touches that list.
  for (std::size_t k = 0; k < fresh.size(); ++k) {
    GameObject* a = withCollider_[fresh[k].first].first;
    GameObject* b = withCollider_[fresh[k].second].first;
    // Both objects are told, each with the other's collider.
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
    // Cleared before the scan, so that a callback which sets it again causes another scan. The
    // loops go by index because callbacks may add objects.
    startsPending_ = false;
    for (std::size_t i = 0; i < objects_.size(); ++i) {
      GameObject& o = *objects_[i];
      if (!o.activeInHierarchy()) continue;
      for (std::size_t j = 0; j < o.behaviours_.size(); ++j) {
        Behaviour& b = *o.behaviours_[j];
        if (b.started_ || !b.enabled_ || b.destroyed_) continue;
        // onCreate may have run earlier; then only onStart is due. Both flags are set before their
        // callback, so a nested flush cannot call it twice.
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
  const std::size_t n = updated_.size();
  for (std::size_t i = 0; i < n; ++i) {
    prefetchAhead<Behaviour*>(updated_.data(), n, i, [](Behaviour* const& b) -> const void* { return b; });
    Behaviour& b = *updated_[i];
    if (!b.enabled_ || b.destroyed_ || !b.started_) continue;
    // A callback may have deactivated the object: then no later behaviour of it runs.
    if (!b.object_->activeInHierarchy()) continue;
    b.onUpdate();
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
      // Velocity changes first and then moves the body: launched at 5 with gravity scale 1 and a
      // frame of 0.02 s, it has 4.8038 left and rises about 0.096.
      b->velocity.y -= kGravity * b->gravityScale * dt;
      Vec3 p = o.position();
      p.x += b->velocity.x * dt;
      p.y += b->velocity.y * dt;
      if (p.y < b->groundY) {
        p.y = b->groundY;
        // Falling at 4 with a bounce of 0.5 sends it up at 2. Falling at 1 would give 0.5, which
        // is below 0.6, so the body stops, sideways too.
        b->velocity.y = std::fabs(b->velocity.y) * b->bounce;
        b->velocity.x *= 0.8f;
        if (b->velocity.y < 0.6f) b->velocity = {};
      }
      o.setPosition(p);
    }
    if (AnimationPlayer* a = m.animation; a && a->playing_) {
      a->time_ += dt_;
      const AnimationClip* clip = catalogue_.clip(a->current_);
      // An unknown clip stops at once; otherwise animating() would stay true for it without end.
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
      // Whatever suspended in this pass or later is left for a following one.
      if (!e.handle || e.cancelled || e.stamp >= stamp) continue;
      bool due = false;
      if (phase == Phase::Routines) {
        // The small margin absorbs rounding: adding 0.1 ten times gives 0.9999999999999999, which
        // would miss a deadline of 1 and cost another frame.
        due = (e.kind == WaitKind::Seconds && time_ + 1e-9 >= e.deadline) ||
              (e.kind == WaitKind::NextFrame && e.frame < frame_);
      } else {
        due = e.kind == WaitKind::EndOfFrame;
      }
      if (!due) continue;
    }
    // The handle is copied because the routine may start others, and a growing list would leave a
    // reference to the entry dangling.
    Routine::Handle h = routines_[i].handle;
    h.resume();
    RoutineEntry& e = routines_[i];  // the list may have grown
    if (!e.handle) continue;         // destroyed while it ran (cannot happen, kept for safety)
    // The coroutine is suspended again, so one that cancelled itself while running can now be
    // destroyed.
    if (h.done() || e.cancelled) {
      h.destroy();
      e.handle = {};
      continue;
    }
    e.kind = h.promise().wait;
    // Counted from this frame's time, not from the old deadline: a wait due at 1.0 but resumed at
    // 1.01 makes the next one-second wait end at 2.01.
    e.deadline = time_ + h.promise().seconds;
    e.frame = frame_;
    e.stamp = phaseStamp_;
  }
}

// ---------------------------------------------------------------- draw

void World::buildDrawList() {
  // Lists what was spawned since the bodies' pass, so that it is drawn in this frame.
  syncLists();
  drawBuilder_.build(drawn_, catalogue_, drawList_);
}

// ---------------------------------------------------------------- sweep and the frame

void World::sweep() {
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [](RoutineEntry& r) {
                                   // Erasing the entry alone would leak the coroutine's frame. No
                                   // routine is running at this point of the frame, so destroying
                                   // is allowed.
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
  // After a long pause the game goes on by at most kMaxFrameTime, so waits and bodies do not leap
  // ahead.
  dt_ = std::min(dt, kMaxFrameTime);
  ++frame_;
  time_ += dt_;
  services_.game.tick(dt_);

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
  // Drawn before the end-of-frame routines, so what they change shows in the next frame's picture.
  buildDrawList();
  phase_ = Phase::EndOfFrame;
  runRoutines(Phase::EndOfFrame);
  flushStarts();
  sweep();
}

}  // namespace engine
