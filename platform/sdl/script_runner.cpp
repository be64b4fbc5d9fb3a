#include "platform/sdl/script_runner.h"

#include <cmath>
#include <istream>
#include <ostream>

#include "engine/game_object.h"
#include "engine/scene_catalogue.h"
#include "platform/headless/simulator.h"

namespace desktop {

using engine::GameObject;
using engine::Vec2;
using headless::Command;
using headless::Selector;

ScriptRunner::ScriptRunner(engine::World& world, engine::PreferenceStore& prefs, Hooks hooks)
    : world_(&world), prefs_(prefs), hooks_(std::move(hooks)) {}

bool ScriptRunner::step() {
  if (closed_) return false;
  if (!hooks_.frame(dt_)) closed_ = true;
  return !closed_;
}

std::vector<GameObject*> ScriptRunner::select(const Selector& s) const {
  std::vector<GameObject*> out;
  for (GameObject* o : world_->objects()) {
    bool match = false;
    switch (s.by) {
      case Selector::By::Name:
        match = o->name() == s.value;
        break;
      case Selector::By::Tag:
        match = o->tag() == s.value;
        break;
      case Selector::By::Class:
        for (const auto& b : o->behaviours()) match = match || (!b->destroyed() && b->className() == s.value);
        break;
    }
    if (match) out.push_back(o);
  }
  return out;
}

GameObject* ScriptRunner::selectOne(const Selector& s) const {
  auto all = select(s);
  if (s.nth < 0 || static_cast<std::size_t>(s.nth) >= all.size()) return nullptr;
  return all[static_cast<std::size_t>(s.nth)];
}

bool ScriptRunner::dragTo(GameObject& picture, Vec2 to, long long steps, bool releaseAtEnd) {
  const engine::ObjectRef ref = picture.ref();
  const Vec2 from = picture.position().xy();
  world_->pointerDown(0, from);
  lastPointer_ = from;
  if (!step()) return false;
  for (long long i = 1; i <= steps; ++i) {
    const float k = static_cast<float>(i) / static_cast<float>(steps);
    lastPointer_ = {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k};
    world_->pointerMove(0, lastPointer_);
    if (!step()) return false;
  }
  if (releaseAtEnd) {
    world_->pointerUp(0, to);
    if (!step()) return false;
  }
  return world_->find(ref) != nullptr;
}

namespace {
bool canBeMoved(GameObject& o) {
  if (!o.activeInHierarchy() || !o.collider() || !o.collider()->enabled) return false;
  for (const auto& b : o.behaviours())
    if (!b->destroyed() && b->enabled() && b->movesWithPointer()) return true;
  return false;
}
}  // namespace

int ScriptRunner::solve() {
  int catches = 0;
  const engine::SceneDef* scene = world_->currentScene();
  for (int round = 0; round < 64 && !closed_; ++round) {
    bool progress = false;
    std::vector<engine::ObjectRef> pictures;
    for (GameObject* o : world_->objects())
      if (canBeMoved(*o)) pictures.push_back(o->ref());
    for (engine::ObjectRef pref : pictures) {
      std::vector<engine::ObjectRef> targets;
      for (GameObject* o : world_->objects())
        if (o->ref() != pref && o->activeInHierarchy() && o->collider() && o->collider()->enabled &&
            o->collider()->trigger && !canBeMoved(*o))
          targets.push_back(o->ref());
      for (engine::ObjectRef tref : targets) {
        if (world_->currentScene() != scene || closed_) return catches;
        GameObject* pic = world_->find(pref);
        GameObject* target = world_->find(tref);
        if (!pic || !canBeMoved(*pic)) break;
        if (!target || !target->activeInHierarchy()) continue;
        const Vec2 home = pic->position().xy();
        const Vec2 to = target->position().xy() + target->collider()->offset;
        dragTo(*pic, to, 10, true);
        // Wait for the picture to come home after a miss (or to settle after a catch).
        for (int f = 0; f < 600 && !closed_; ++f) {
          pic = world_->find(pref);
          if (!pic || !canBeMoved(*pic) || engine::distance(pic->position().xy(), home) < 1e-3f) break;
          step();
        }
        pic = world_->find(pref);
        if (!pic || !canBeMoved(*pic)) {
          ++catches;
          progress = true;
          break;
        }
      }
    }
    if (!progress) break;
  }
  return catches;
}

std::optional<std::string> ScriptRunner::run(const Command& c) {
  using K = Command::Kind;
  switch (c.kind) {
    case K::None:
      break;
    case K::Dt:
      dt_ = c.number;
      break;
    case K::Frames:
      for (long long i = 0; i < c.count && step(); ++i) {
      }
      break;
    case K::Wait: {
      const double end = world_->time() + c.number - 1e-9;
      while (world_->time() < end && step()) {
      }
      break;
    }
    case K::Press:
      lastPointer_ = c.point;
      world_->pointerDown(0, c.point);
      break;
    case K::Move:
      lastPointer_ = c.point;
      world_->pointerMove(0, c.point);
      break;
    case K::Release:
      world_->pointerUp(0, lastPointer_);
      break;
    case K::Tap: {
      GameObject* o = selectOne(c.selector);
      if (!o || !o->activeInHierarchy()) return "tap: no active object matches " + c.selector.value;
      const Vec2 at = o->position().xy();
      world_->pointerDown(0, at);
      if (!step()) break;
      world_->pointerUp(0, at);
      step();
      break;
    }
    case K::Drag:
    case K::Hold: {
      GameObject* o = selectOne(c.selector);
      if (!o || !o->activeInHierarchy()) return "drag: no active object matches " + c.selector.value;
      Vec2 to = c.target.point;
      if (c.target.selector) {
        GameObject* t = selectOne(*c.target.selector);
        if (!t) return std::string("drag: no object matches the target");
        to = t->position().xy();
      }
      dragTo(*o, to, c.count, c.kind == K::Drag);
      break;
    }
    case K::Load: {
      const bool numeric = !c.text.empty() && c.text.find_first_not_of("0123456789") == std::string::npos;
      const int index = numeric && c.text.size() < 6 ? std::stoi(c.text) : -1;
      if (numeric ? world_->catalogue().byIndex(index) == nullptr : world_->catalogue().byName(c.text) == nullptr)
        return "load: no scene " + c.text;
      if (numeric)
        world_->loadScene(index);
      else
        world_->loadScene(c.text);
      break;
    }
    case K::Pref:
      prefs_.set(c.text, c.value);
      break;
    case K::Dump: {
      nlohmann::json objects = nlohmann::json::array();
      std::vector<GameObject*> list;
      if (!c.hasSelector) {
        list = world_->objects();
      } else if (c.selector.indexed) {
        if (GameObject* o = selectOne(c.selector)) list.push_back(o);
      } else {
        list = select(c.selector);
      }
      for (GameObject* o : list) objects.push_back(headless::Simulator::describe(*o));
      world_->emit("dump", {{"objects", objects}});
      break;
    }
    case K::Restart:
      world_ = &hooks_.restart();
      break;
    case K::Solve:
      solve();
      break;
  }
  return std::nullopt;
}

int ScriptRunner::runScript(std::istream& in, std::ostream& errors) {
  std::string line;
  int number = 0;
  while (!closed_ && std::getline(in, line)) {
    ++number;
    auto parsed = headless::parseCommand(line);
    std::optional<std::string> error;
    if (auto* e = std::get_if<headless::ScriptError>(&parsed))
      error = e->text;
    else
      error = run(std::get<Command>(parsed));
    if (error) {
      errors << "script line " << number << ": " << *error << '\n';
      return 2;
    }
  }
  return closed_ ? 1 : 0;
}

}  // namespace desktop
