#include "platform/sdl/script_runner.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/scene_catalogue.h"
#include "platform/headless/scripted_hand.h"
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

std::vector<GameObject*> ScriptRunner::select(const Selector& s) const { return headless::selectObjects(*world_, s); }

GameObject* ScriptRunner::selectOne(const Selector& s) const { return headless::selectObject(*world_, s); }

headless::ScriptedHand ScriptRunner::hand() {
  return headless::ScriptedHand(*world_, [this] { return step(); }, lastPointer_);
}

int ScriptRunner::solve() { return hand().solve(); }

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
      hand().tap(o->position().xy());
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
      hand().drag(*o, to, c.count, c.kind == K::Drag);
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

int ScriptRunner::runScript(std::string_view script, std::string& errors) {
  int number = 0;
  // Line by line, as std::getline splits them: a last line needs no newline.
  for (std::size_t at = 0; !closed_ && at < script.size();) {
    const std::size_t end = std::min(script.find('\n', at), script.size());
    const std::string line(script.substr(at, end - at));
    at = end + 1;
    ++number;
    auto parsed = headless::parseCommand(line);
    std::optional<std::string> error;
    if (auto* e = std::get_if<headless::ScriptError>(&parsed))
      error = e->text;
    else
      error = run(std::get<Command>(parsed));
    if (error) {
      errors += "script line " + std::to_string(number) + ": " + *error + '\n';
      return 2;
    }
  }
  return closed_ ? 1 : 0;
}

}  // namespace desktop
