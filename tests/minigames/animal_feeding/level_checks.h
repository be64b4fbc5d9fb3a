// What the feeding, homes and winter tests share: small fixtures with every class of
// the game, pointer helpers, and the checks every level of the real content must pass
// (played by `solve` it completes on the family's timeline; its pictures start apart,
// inside the visible area and clear of the return button).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/events.h"
#include "engine/game_object.h"
#include "engine/math.h"
#include "navigation/chains.h"
#include "platform/headless/simulator.h"
#include "test_support.h"

namespace leveltest {

// ---- small fixtures

// A TestGame with every behaviour class of the game. Its scene list holds `fixture` as
// "level", then "Choose" and an empty scene for every level of the chains table, so
// every controller has its next scene; "prefab:overlay_level" is an
// overlay template; the clips "renderAnim" and "swim" exist. Started on "level", its
// random numbers drawn from `seed`.
std::unique_ptr<enginetest::TestGame> fixtureGame(const std::string& fixture, std::uint64_t seed = 7);

// The live behaviour of class `cls` on the object named `object`, or null.
engine::Behaviour* behaviourOf(enginetest::TestGame& g, const std::string& object, const std::string& cls);
// The live behaviour of class `cls` on `object`, or null.
engine::Behaviour* behaviourNamed(engine::GameObject& object, const std::string& cls);
// A bool field of a behaviour by the name the scenes know it by.
bool flagOf(engine::Behaviour& b, const std::string& field);
void setFlag(engine::Behaviour& b, const std::string& field, bool value);

// The pointer: press over a point, move to a point in `steps` frames, release.
void press(enginetest::TestGame& g, engine::Vec2 at);
void moveTo(enginetest::TestGame& g, engine::Vec2 from, engine::Vec2 to, int steps = 12);
void release(enginetest::TestGame& g, engine::Vec2 at);
// Drags the object from where it is to `to` and releases it there.
void dragTo(enginetest::TestGame& g, const std::string& object, engine::Vec2 to);

// How a level ended: the first victory sound, the first overlay copy, the first scene
// entered after the start, each with its game time.
struct Completion {
  std::optional<double> victory;
  std::optional<double> overlay;
  std::optional<double> next;
  std::string nextScene;
  int victorySounds = 0;
};
Completion completionOf(const std::vector<engine::Event>& events, double after = 0);
// The victory sound at T, the overlay copy at T + 4 s and `next` entered at T + 5 s.
void expectTimeline(const Completion& c, const std::string& next);

// ---- the real content

// Level `number` (from 1) of the chain that `button` starts, in the chains table: its
// scene, and the scene its controller leads to.
struct ChainLevel {
  const char* button;
  std::size_t number;
  [[nodiscard]] std::string scene() const { return game::chainOf(button).levels[number - 1]; }
  [[nodiscard]] std::string next() const { return game::exitOf(button, number).next.name; }
};
inline void PrintTo(const ChainLevel& l, std::ostream* os) { *os << l.scene(); }

// A simulator on the game's own content, started on `scene` and run for its first frame.
std::unique_ptr<headless::Simulator> startLevel(const std::string& scene, std::uint64_t seed);

struct LevelRun {
  int catches = 0;
  int picturesLeft = 0;  // pictures that can still be moved after `solve`
  Completion completion;
  std::vector<std::string> warnings;
};
// Plays the level with `solve` from its first frame and waits for the next scene.
LevelRun solveLevel(const std::string& scene, std::uint64_t seed);

// The pictures a child can move, and the objects they can be dropped on.
std::vector<engine::GameObject*> pictures(engine::World& world);
std::vector<engine::GameObject*> targets(engine::World& world);

// The layout rules for a child's level, checked on the level's first frame.
void expectPlayableLayout(const std::string& scene, std::uint64_t seed);

// The pictures shown by the objects whose names start with `prefix`, in scene order.
std::string shownPictures(engine::World& world, const std::string& prefix);

}  // namespace leveltest
