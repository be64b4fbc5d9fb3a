// The scene loader, with the game's own behaviour classes, prefabs and clips. A rejected
// file gives one message naming the file (and the place); an accepted one is whole (every
// parent and reference points at an object that exists) and can be played: it is loaded
// into a world and played for a few hundred frames by a scripted hand that taps and drags
// what can be touched, and nothing it holds ends up at a position that is not finite.
// Inputs are changed as JSON trees with the words of the real scenes and prefabs, the
// behaviour classes and their fields, and the clip names, so most of them load.
#include <cmath>
#include <filesystem>
#include <memory>

#include "ads/ad_requests.h"
#include "apps/common/game_setup.h"
#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/scene_data.h"
#include "engine/world.h"
#include "fuzz_support.h"
#include "game_settings/settings_service.h"
#include "json_mutator.h"
#include "platform/common/memory_preferences.h"
#include "platform/common/seeded_random.h"
#include "platform/common/stderr_diagnostics.h"
#include "platform/headless/headless_services.h"

namespace {

constexpr const char* kFile = "content/scenes/fuzzed.json";
constexpr std::size_t kMostObjectsToPlay = 300;
constexpr int kHandRounds = 8;
constexpr int kDragSteps = 12;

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
    learnWords(dir);
  }
  fuzz::JsonVocabulary words;

 private:
  void learnWords(const std::string& dir);
};

// Values of the right kind for a field of the type, so a field added to a behaviour
// mostly passes its check and reaches the behaviour.
std::vector<nlohmann::json> examplesOf(engine::FieldType type) {
  using T = engine::FieldType;
  switch (type) {
    case T::Bool: return {true, false};
    case T::Int: return {0, 1, 2, 3, -1};
    case T::Float: return {0, 0.5, 1, 2.5, -1};
    case T::String: return {"", "a", "Choose"};
    case T::Vec2: return {{0, 0}, {1.5, -2}};
    case T::Vec3: return {{0, 0, 0}, {1, 2, 0}};
    case T::Object: return {".", "..", nullptr};
    case T::Sound: return {"."};
    case T::Sprite: return {"apple"};
    case T::Objects: return {nlohmann::json::array({".", ".."}), nlohmann::json::array()};
    case T::Sprites: return {nlohmann::json::array({"apple", "pear"})};
    case T::Ints: return {nlohmann::json::array({0, 1, 2})};
  }
  return {};
}

void Game::learnWords(const std::string& dir) {
  namespace fs = std::filesystem;
  words.learnFolder(dir + "/scenes", "", "", "scenes.json");
  // The prefabs' own words (under a key no scene has), and an instance of each as an
  // object of a scene, at the top or beneath another, and as a small scene of its own
  // that plays quickly.
  words.learnFolder(dir + "/prefabs", "", "prefabs[]");
  for (const auto& e : fs::directory_iterator(dir + "/prefabs")) {
    if (e.path().extension() != ".json") continue;
    const std::string name = e.path().stem().string();
    const nlohmann::json instance{{"prefab", name}, {"name", name}};
    words.addValue("", "objects[]", instance);
    words.addValue("objects", "children[]", instance);
    words.addValue("children", "children[]", instance);
    words.learnDocument(nlohmann::json{{"objects", {instance}}}.dump());
  }
  words.addKey("behaviours", "class");
  for (const std::string& name : registry.names()) {
    words.addValue(name, "class", name);
    for (const auto& f : registry.find(name)->fields) {
      words.addKey(name, f.name);
      for (const auto& v : examplesOf(f.type)) words.addValue(name, f.name, v);
    }
  }
  for (const auto& [name, _] : clips) {
    words.addValue("animation", "clips[]", name);
    words.addValue("animation", "default", name);
  }
}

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

void checkPositions(const engine::World& world) {
  for (engine::GameObject* o : world.objects()) {
    const engine::Vec3 p = o->position();
    fuzz::require(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z), "a position is not finite", o->name());
  }
}

// A child's hand: each round taps one of the things that can be touched, then drags it
// onto the next one (a basket, a plate, a home) and lets go; then time runs on, in
// short frames and in long ones, for what is timed.
void playByHand(engine::World& world) {
  auto frames = [&](int n, double dt) {
    for (int i = 0; i < n; ++i) world.step(dt);
  };
  constexpr double kFrame = 1.0 / 60;
  world.loadScene(0);
  frames(2, kFrame);
  for (int round = 0; round < kHandRounds; ++round) {
    std::vector<engine::Vec2> spots;
    for (engine::GameObject* o : world.objects())
      if (o->collider() && o->activeInHierarchy()) spots.push_back(o->position().xy());
    if (spots.empty()) break;
    const engine::Vec2 from = spots[static_cast<std::size_t>(round) % spots.size()];
    const engine::Vec2 to = spots[static_cast<std::size_t>(round + 1) % spots.size()];
    world.pointerDown(0, from);
    frames(1, kFrame);
    world.pointerUp(0, from);
    frames(3, kFrame);
    world.pointerDown(0, from);
    frames(1, kFrame);
    for (int s = 1; s <= kDragSteps; ++s) {
      const float t = static_cast<float>(s) / kDragSteps;
      world.pointerMove(0, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
      frames(1, kFrame);
    }
    world.pointerUp(0, to);
    frames(10, kFrame);
    checkPositions(world);
  }
  frames(60, kFrame);
  frames(20, 0.25);
  checkPositions(world);
}

// Loads the accepted text as the only scene of a catalogue and plays it by hand.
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
  platform::MemoryPreferences prefs;
  headless::RecordingLinks links;
  headless::NullLog log;
  platform::StderrDiagnostics diag(false);
  platform::SeededRandom random(1);
  headless::HeadlessAds ads;
  headless::EventRecorder events;
  game::Settings settings;
  g.registry.resetProgramState();
  engine::GameServices gameServices;
  game::offerSettings(gameServices, settings);
  game::offerAds(gameServices, ads);
  engine::World world(catalogue, {audio, prefs, links, log, diag, random, events, std::move(gameServices)});
  playByHand(world);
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

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned seed) {
  const auto accepts = [](std::string_view text) {
    const Game& g = theGame();
    return std::holds_alternative<engine::SceneDef>(
        engine::parseScene(text, kFile, g.files->source("content/"), g.registry, g.clips));
  };
  return fuzz::mutateJson(data, size, maxSize, seed, theGame().words, 10, accepts);
}
