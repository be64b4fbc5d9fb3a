// game-sim's script language. Every line parses, or is rejected with one line that names
// the command (or says it is unknown). A frame time that a script may set keeps the
// clock moving. A script whose lines all parse runs against the game's own content, up
// to a budget of frames, and leaves no picture at a position that is not finite.
// Inputs are changed a line at a time, with the commands of the language and the names of
// the game's objects, tags, classes and scenes, so most of them run.
#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "engine/frame_order.h"
#include "fuzz_support.h"
#include "game_probe.h"
#include "platform/headless/simulator.h"
#include "scripting/script.h"
#include "script_mutator.h"

namespace {

constexpr long long kFrameBudget = 3000;
constexpr std::size_t kMostLines = 64;

fuzz::Stats stats("script");

const gameprobe::GameContent& content() {
  static const auto loaded = gameprobe::loadGame();
  if (const auto* e = std::get_if<std::string>(&loaded)) fuzz::require(false, "the game's content does not load", *e);
  return *std::get<std::unique_ptr<gameprobe::GameContent>>(loaded);
}

// The names a script may use, from the game's own scenes.
fuzz::ScriptWords learnWords(const gameprobe::GameContent& game) {
  fuzz::ScriptWords w;
  std::set<std::string> names, tags, classes;
  for (const engine::SceneDef& scene : game.catalogue->scenes()) {
    w.scenes.push_back(scene.name);
    for (const engine::ObjectDef& o : scene.objects) {
      names.insert(o.name);
      if (!o.tag.empty()) tags.insert(o.tag);
      for (const auto& b : o.behaviours) classes.insert(b.cls->name);
    }
  }
  w.scenes.insert(w.scenes.end(), {"0", "3", "12", "99", "Nowhere"});
  w.names.assign(names.begin(), names.end());
  w.tags.assign(tags.begin(), tags.end());
  w.classes.assign(classes.begin(), classes.end());
  w.prefKeys = {"Music", "Sound", "x"};
  return w;
}

const fuzz::ScriptWords& words() {
  static const fuzz::ScriptWords w = learnWords(content());
  return w;
}

void checkRejection(std::string_view line, const std::string& message) {
  fuzz::require(!message.empty() && message.find('\n') == std::string::npos, "a rejection is not one line", line);
  const bool unknown = message.rfind("unknown command", 0) == 0;
  const auto colon = message.find(": ");
  fuzz::require(unknown || (colon != std::string::npos && colon > 0 && line.find(message.substr(0, colon)) != std::string_view::npos),
                "a rejection names neither the command nor that it is unknown", message);
}

void checkAccepted(const scripting::Command& c, std::string_view line) {
  using K = scripting::Command::Kind;
  if (c.kind == K::Dt) {
    // After eleven days of game time a frame must still move the clock, or `wait` never ends.
    fuzz::require(std::isfinite(c.number) && c.number > 0 && 1e6 + c.number > 1e6,
                  "an accepted frame time would stop the clock, and `wait` would never end", line);
  }
  if (c.kind == K::Wait) fuzz::require(std::isfinite(c.number) && c.number >= 0, "an accepted wait is not a time", line);
  if (c.kind == K::Press || c.kind == K::Move)
    fuzz::require(std::isfinite(c.point.x) && std::isfinite(c.point.y), "an accepted point is not finite", line);
  if (c.hasSelector) fuzz::require(c.selector.nth >= 0 && !c.selector.value.empty(), "an accepted selector is empty", line);
  if (c.kind == K::Load) fuzz::require(!c.text.empty(), "an accepted load names no scene", line);
}

// Frames a command runs at frame time `dt`; a big number for those that would run long.
// A frame moves the clock by at most the world's longest frame, however long `dt` is.
double framesOf(const scripting::Command& c, double dt) {
  using K = scripting::Command::Kind;
  switch (c.kind) {
    case K::Frames: return static_cast<double>(c.count);
    case K::Wait: return c.number / std::min(dt, engine::kMaxFrameTime) + 1;
    case K::Tap: return 2;
    case K::Drag:
    case K::Hold: return static_cast<double>(c.count) + 2;
    default: return 0;
  }
}

void checkPositions(headless::Simulator& sim, std::string_view after) {
  for (engine::GameObject* o : sim.world().objects()) {
    const engine::Vec3 p = o->position();
    fuzz::require(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z), "a position is not finite after",
                  std::string(after) + " (" + o->name() + ")");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  (void)words();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ++stats.runs;
  std::vector<std::pair<std::string_view, scripting::Command>> script;
  bool allParse = true;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    auto parsed = scripting::parseCommand(line);
    if (auto* e = std::get_if<scripting::ScriptError>(&parsed)) {
      if (allParse) ++stats.rejected;  // inputs with a rejected line, counted once
      checkRejection(line, e->text);
      allParse = false;
      continue;
    }
    checkAccepted(std::get<scripting::Command>(parsed), line);
    script.emplace_back(line, std::get<scripting::Command>(parsed));
  }
  if (!allParse || script.size() > kMostLines) return 0;

  const auto& game = content();
  headless::SimOptions options;
  options.printWarnings = false;
  headless::Simulator sim(*game.catalogue, game.registry, game.settings, options);
  double frames = 0;
  bool solved = false;
  for (const auto& [line, command] : script) {
    if (command.kind == scripting::Command::Kind::Solve) {
      if (solved) continue;  // one per script keeps a run short
      solved = true;
    }
    frames += framesOf(command, sim.dt());
    if (frames > kFrameBudget) break;
    if (sim.run(command)) break;  // a command that cannot run ends the script, as in game-sim
    checkPositions(sim, line);
  }
  return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned seed) {
  return fuzz::mutateScript(data, size, maxSize, seed, words());
}

extern "C" std::size_t LLVMFuzzerCustomCrossOver(const std::uint8_t* data1, std::size_t size1,
                                                 const std::uint8_t* data2, std::size_t size2, std::uint8_t* out,
                                                 std::size_t maxOutSize, unsigned seed) {
  return fuzz::crossOverScripts(data1, size1, data2, size2, out, maxOutSize, seed);
}
