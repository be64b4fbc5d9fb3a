// The scene loader, with the game's own behaviour classes, prefabs and clips. A rejected
// file gives one message naming the file (and the place); an accepted one is whole (every
// parent and reference points at an object that exists) and can be played: it is loaded
// into a world and run for a few frames with a tap and a drag, and nothing it holds ends
// up at a position that is not finite.
#include <cmath>
#include <memory>

#include "apps/common/game_setup.h"
#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/scene_data.h"
#include "engine/world.h"
#include "fuzz_support.h"
#include "platform/headless/headless_services.h"

namespace {

constexpr const char* kFile = "content/scenes/fuzzed.json";
constexpr std::size_t kMostObjectsToPlay = 300;

fuzz::Stats stats("scene");

struct Game {
  engine::Registry registry;
  std::unique_ptr<fuzz::MemoryContent> files;
  engine::ClipLibrary clips;
  Game() {
    game::registerGame(registry);
    const std::string dir = game::findContentDir(std::nullopt);
    files = std::make_unique<fuzz::MemoryContent>(dir);
    auto source = files->source("content/");
    if (auto text = source.read("animations.json")) {
      auto parsed = engine::parseClips(*text, "content/animations.json");
      fuzz::require(std::holds_alternative<engine::ClipLibrary>(parsed), "the game's animations.json does not load");
      clips = std::get<engine::ClipLibrary>(parsed);
    }
  }
};

Game& theGame() {
  static Game g;
  return g;
}

void checkWhole(const engine::SceneDef& scene) {
  auto inRange = [&](const engine::RefValue& r) {
    if (r.index < 0) return true;
    return static_cast<std::size_t>(r.index) < (r.isTemplate ? scene.templates.size() : scene.objects.size());
  };
  for (const auto* list : {&scene.objects, &scene.templates})
    for (std::size_t i = 0; i < list->size(); ++i) {
      const engine::ObjectDef& o = (*list)[i];
      fuzz::require(o.parent < static_cast<int>(i), "an object comes before its parent", o.name);
      for (const auto& b : o.behaviours) {
        fuzz::require(b.cls != nullptr, "a behaviour without a class", o.name);
        for (const auto& f : b.fields) {
          fuzz::require(f.field != nullptr, "a field value without a field", o.name);
          for (const auto& r : f.refs) fuzz::require(inRange(r), "a reference points past the objects", f.field->name);
        }
      }
    }
}

// Loads the accepted text as the only scene of a catalogue and plays a few frames.
void play(std::string_view text) {
  Game& g = theGame();
  fuzz::MemoryContent files = *g.files;
  files.add("scenes/scenes.json", R"({"scenes": [{"index": 0, "name": "Fuzzed", "file": "fuzzed.json"}]})");
  files.add("scenes/fuzzed.json", std::string(text));
  auto loaded = engine::SceneCatalogue::load(files.source("content/"), g.registry);
  fuzz::require(std::holds_alternative<engine::SceneCatalogue>(loaded), "an accepted scene is rejected by the catalogue",
                std::holds_alternative<engine::ContentError>(loaded) ? std::get<engine::ContentError>(loaded).message : "");
  const auto& catalogue = std::get<engine::SceneCatalogue>(loaded);

  headless::HeadlessAudio audio;
  headless::MemoryPreferences prefs;
  headless::RecordingLinks links;
  headless::NullLog log;
  headless::StderrDiagnostics diag(false);
  headless::SeededRandom random(1);
  headless::HeadlessAds ads;
  headless::EventRecorder events;
  engine::Settings settings;
  g.registry.resetProgramState();
  engine::World world(catalogue, {audio, prefs, links, log, diag, random, ads, events, settings});
  world.loadScene(0);
  world.step(1.0 / 60);
  engine::Vec2 at{0, 0};
  for (engine::GameObject* o : world.objects())
    if (o->collider()) {
      at = o->position().xy();
      break;
    }
  world.pointerDown(0, at);
  world.step(1.0 / 60);
  world.pointerMove(0, {at.x + 1, at.y - 1});
  world.step(1.0 / 60);
  world.pointerUp(0, {at.x + 1, at.y - 1});
  for (int i = 0; i < 4; ++i) world.step(0.1);
  for (engine::GameObject* o : world.objects()) {
    const engine::Vec3 p = o->position();
    fuzz::require(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z), "a position is not finite", o->name());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ++stats.runs;
  Game& g = theGame();
  auto parsed = engine::parseScene(text, kFile, g.files->source("content/"), g.registry, g.clips);
  if (auto* e = std::get_if<engine::ContentError>(&parsed)) {
    ++stats.rejected;
    const bool named = fuzz::namesFile(e->message, kFile) || e->message.rfind("content/prefabs/", 0) == 0;
    fuzz::require(named, "a rejection does not name the file", e->message);
    return 0;
  }
  const engine::SceneDef& scene = std::get<engine::SceneDef>(parsed);
  checkWhole(scene);
  if (scene.objects.size() + scene.templates.size() <= kMostObjectsToPlay) play(text);
  return 0;
}
