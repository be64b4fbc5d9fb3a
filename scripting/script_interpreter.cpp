/*
 * Plays a script on the host's world: runLines takes one line at a time through parseCommand to
 * run, which acts on the world, the preferences or the host. Frames run through step(), the
 * scripted hand's included, so a host that can run no more is noticed in one place and ends the
 * script. `press`, `move`, `release` and `restart` run no frame themselves; a later command that
 * steps makes them take effect.
 */
#include "scripting/script_interpreter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <istream>

#include "engine/frame_order.h"
#include "engine/game_object.h"
#include "engine/scene_catalogue.h"
#include "scripting/object_description.h"

namespace scripting {

using engine::GameObject;
using engine::Vec2;

namespace {

std::string shortNumber(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

}  // namespace

void loadSceneByNameOrIndex(engine::World& world, std::string_view nameOrIndex) {
  if (const auto index = engine::parseBuildIndex(nameOrIndex))
    world.loadScene(*index);
  else
    world.loadScene(nameOrIndex);
}

bool ScriptInterpreter::step() {
  if (closed_) return false;
  if (!host_.frame(dt_)) closed_ = true;
  return !closed_;
}

void ScriptInterpreter::frames(long long n) {
  for (long long i = 0; i < n && step(); ++i) {
  }
}

// Half a second in steps of 1/60 s is 30 frames; the 1e-9 keeps a quotient a hair above 30 from
// being rounded up to 31.
long long ScriptInterpreter::framesToWait(double seconds) const noexcept {
  // The world steps at most kMaxFrameTime a frame, whatever the script's frame time.
  const double frames = std::ceil(seconds / std::min(dt_, engine::kMaxFrameTime) - 1e-9);
  // A double beyond the range of long long has no defined conversion, hence the cap.
  return frames > 0 ? static_cast<long long>(std::min(frames, 1e18)) : 0;
}

void ScriptInterpreter::waitSeconds(double seconds) {
  // Goes by the world's clock, not by a count; the 1e-9 spares an extra frame when the summed
  // frame times fall just short of the end.
  const double end = host_.world().time() + seconds - 1e-9;
  while (host_.world().time() < end && step()) {
  }
}

void ScriptInterpreter::press(Vec2 at) {
  lastPointer_ = at;
  host_.world().pointerDown(0, at);
}

void ScriptInterpreter::move(Vec2 at) {
  lastPointer_ = at;
  host_.world().pointerMove(0, at);
}

// The script gives no place for a release, so the pointer goes up where it last was.
void ScriptInterpreter::release() { host_.world().pointerUp(0, lastPointer_); }

std::vector<GameObject*> ScriptInterpreter::select(const Selector& s) const { return selectObjects(host_.world(), s); }

GameObject* ScriptInterpreter::selectOne(const Selector& s) const { return selectObject(host_.world(), s); }

// Made afresh for each command, because a restart replaces the world it refers to. lastPointer_
// goes in by reference, so the hand and the plain pointer commands share one position.
ScriptedHand ScriptInterpreter::hand() {
  return ScriptedHand(
      host_.world(), [this] { return step(); }, lastPointer_);
}

int ScriptInterpreter::solve() { return hand().solve(); }

std::optional<std::string> ScriptInterpreter::run(const Command& c) {
  using K = Command::Kind;
  // A restart makes a new world, so nothing may use this reference after host_.restart().
  engine::World& world = host_.world();
  switch (c.kind) {
    case K::None:
      break;
    case K::Dt:
      dt_ = c.number;
      break;
    case K::Frames:
      frames(c.count);
      break;
    case K::Wait:
      // Refused before any frame of the wait runs: 86400 s at a frame time of 0.001 s would be at
      // least 86,400,000 frames.
      if (const long long n = framesToWait(c.number); n > kMostFramesPerLine)
        return "wait: " + shortNumber(c.number) + " s at a frame time of " + shortNumber(dt_) +
               " s is " + std::to_string(n) + " frames, more than " + std::to_string(kMostFramesPerLine) +
               " (a longer dt, or the wait split over more lines)";
      waitSeconds(c.number);
      break;
    case K::Press:
      press(c.point);
      break;
    case K::Move:
      move(c.point);
      break;
    case K::Release:
      release();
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
        // Unlike the dragged object, the target may be inactive. Its position is read once, before
        // the drag, so a target that moves is not followed.
        if (!t) return std::string("drag: no object matches the target");
        to = t->position().xy();
      }
      // The last argument asks for the release: `hold` leaves the pointer down for a later
      // `release`.
      hand().drag(*o, to, c.count, c.kind == K::Drag);
      break;
    }
    case K::Load: {
      // A load still waiting (after a restart, the first scene) is entered first, so
      // this one is not lost: the first request of a frame wins.
      if (world.loadPending() && !step()) break;
      if (!world.catalogue().byNameOrIndex(c.text)) return "load: no scene " + c.text;
      loadSceneByNameOrIndex(world, c.text);
      break;
    }
    case K::Pref:
      host_.prefs().set(c.text, c.value);
      break;
    case K::Dump:
      world.emit(
          "dump",
          {{"objects", describeObjects(world, c.hasSelector ? std::optional<Selector>(c.selector) : std::nullopt)}});
      break;
    case K::Restart:
      host_.restart();
      break;
    case K::Solve:
      solve();
      break;
    case K::Key:
      // Pressed, and seen in the next frame, which runs.
      if (const auto key = engine::keyNamed(c.text)) world.keyDown(*key);
      step();
      break;
  }
  return std::nullopt;
}

ScriptEnd ScriptInterpreter::runScript(std::istream& in) {
  return runLines([&in](std::string& line) { return static_cast<bool>(std::getline(in, line)); });
}

ScriptEnd ScriptInterpreter::runText(std::string_view text) {
  return runLines([&text](std::string& line) {
    // A newline at the very end adds no empty line: "a\nb" and "a\nb\n" both give two lines.
    if (text.empty()) return false;
    const std::size_t end = text.find('\n');
    line.assign(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return true;
  });
}

ScriptEnd ScriptInterpreter::runLines(const std::function<bool(std::string&)>& nextLine) {
  std::string line;
  int number = 0;
  // closed_ is tested first, so no more input is waited for once the host has stopped.
  while (!closed_ && nextLine(line)) {
    // Empty and comment lines count too, so the number fits the script's own text.
    ++number;
    auto parsed = parseCommand(line);
    std::optional<std::string> error;
    if (auto* e = std::get_if<ScriptError>(&parsed))
      error = e->text;
    else
      error = run(std::get<Command>(parsed));
    if (error) return ScriptEnd{ScriptEnd::Why::BadLine, number, std::move(*error)};
  }
  return ScriptEnd{closed_ ? ScriptEnd::Why::Closed : ScriptEnd::Why::Done, number, {}};
}

}  // namespace scripting
