/*
 * Builds a small game around a test's JSON objects and drives it frame by frame with a simulated
 * pointer. Content is added first, then checked for load errors, and only then is the scene
 * started. The pointer methods share pointer_, so a drag left unreleased can be carried on by
 * later moves. Results are read back from the event log, which completionOf() boils down to the
 * times and counts of an ending.
 */
#include "minigame_fixture.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "apps/common/game_setup.h"
#include "navigation/chains.h"

namespace minigametest {

Level::Level(const json& objects) {
  game::registerGame(game_.registry);
  game_.addScene("level", json{{"objects", objects}}.dump());
  for (const game::Chain& chain : game::kChains)
    for (const char* scene : chain.levelScenes()) game_.addScene(scene, R"({"objects": []})");
  game_.addScene("Choose", R"({"objects": []})");
  // The game's own animation clips, which the pictures' players name.
  std::ifstream clips(game::findContentDir({}) + "/animations.json");
  game_.addFile("animations.json", std::string(std::istreambuf_iterator<char>(clips), {}));
  game_.addFile("prefabs/overlay.json", R"({"name": "overlay", "position": [0, 0]})");
  if (const std::string error = game_.loadError(); !error.empty()) {
    // A constructor cannot use the ASSERT macros, which return from the function, so the failure
    // is recorded and the exception ends the test.
    ADD_FAILURE() << error;
    throw std::runtime_error(error);
  }
  game_.start("level");
}

engine::GameObject& Level::obj(const std::string& name) {
  engine::GameObject* o = game_.obj(name);
  if (!o) {
    ADD_FAILURE() << "no object named " << name;
    throw std::runtime_error("no object named " + name);
  }
  return *o;
}

void Level::movePointer(engine::Vec2 to, int steps) {
  // Copied before the loop because pointer_ changes in it. From x = 0 to x = 4 in 4 steps the
  // pointer visits 1, 2, 3 and 4, with a frame at each.
  const engine::Vec2 from = pointer_;
  for (int i = 1; i <= steps; ++i) {
    const float k = static_cast<float>(i) / static_cast<float>(steps);
    pointer_ = from + (to - from) * k;
    world().pointerMove(0, pointer_);
    frames(1);
  }
}

void Level::releasePointer() {
  world().pointerUp(0, pointer_);
  frames(1);
}

void Level::drag(const std::string& name, std::initializer_list<engine::Vec2> points, bool release, int steps) {
  // Takes hold at the object's present position, so a test need not know where it has got to.
  pointer_ = obj(name).position().xy();
  world().pointerDown(0, pointer_);
  frames(1);
  for (engine::Vec2 p : points) movePointer(p, steps);
  if (release) releasePointer();
}

std::vector<engine::Event> Level::events(const std::string& type) const { return game_.events.ofType(type); }

int Level::soundsFrom(const std::string& object) const {
  int n = 0;
  for (const auto& e : game_.events.ofType("sound"))
    if (e.fields["object"] == object) ++n;
  return n;
}

json soundObject(const std::string& name, const std::string& clip) {
  return {{"name", name}, {"audio", {{"clip", clip}}}};
}

json target(const std::string& name, const std::string& tag, engine::Vec2 at, engine::Vec2 size, json behaviours) {
  return {{"name", name},
          {"tag", tag},
          {"position", {at.x, at.y}},
          {"collider", {{"shape", "box"}, {"size", {size.x, size.y}}, {"trigger", true}}},
          {"behaviours", std::move(behaviours)}};
}

Completion completionOf(const std::vector<engine::Event>& events, const std::string& victoryClip,
                        const std::string& overlayTemplate) {
  Completion c;
  for (const auto& e : events) {
    if (e.type == "sound" && e.fields["clip"] == victoryClip) {
      // Keeps the time of the first sound but counts them all, so a repeated victory shows in the
      // count.
      if (c.victorySounds++ == 0) c.victory = e.time;
    } else if (e.type == "spawn" && e.fields["template"] == overlayTemplate) {
      if (c.overlays++ == 0) c.overlay = e.time;
    } else if (e.type == "scene" && c.victory >= 0 && c.next < 0) {
      // Scene changes before the victory, such as the entry into the level, are passed over, and
      // later ones do not replace the first. A negative time means not seen yet.
      c.next = e.time;
      c.nextScene = e.fields["name"].get<std::string>();
    }
  }
  return c;
}

}  // namespace minigametest
