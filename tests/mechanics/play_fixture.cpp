/*
 * Runs a test game on content that mixes a folder on disk with scenes held in memory. The
 * constructor fills the registry, scenes are then added, and start() reads everything through
 * source(), builds the catalogue and the simulator from it and runs one frame. Object lookups,
 * counts and events go through the simulator, so they need start() to have succeeded.
 */
#include "play_fixture.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "mechanics/register_mechanics.h"
#include "sound/register_sound.h"
#include "test_behaviours.h"

namespace playtest {

namespace {
const std::string kDir = MECHANICS_TEST_SCENES;  // set by the build

// A file that cannot be opened gives nullopt, which differs from an empty file, whose text is "".
std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
}  // namespace

Play::Play() {
  game::registerMechanics(registry);
  game::registerSound(registry);
  registerTestBehaviours(registry);
}

Play::~Play() = default;

// Scene "deal" is stored under "deal.json", the file name that the extended scene list will ask
// for. Each call also appends to the order, so add a name once.
void Play::addScene(const std::string& name, const std::string& text) {
  memoryScenes_[name + ".json"] = text;
  memoryOrder_.push_back(name);
}

// The folder holds scenes.json, the scene files, animations.json and prefabs/ side by
// side; scenes added in memory are listed after the folder's own.
engine::ContentSource Play::source() const {
  engine::ContentSource s;
  s.displayPrefix = kDir + "/";
  // The reader captures this object, so it must not be used after the Play is gone.
  s.read = [this](const std::string& rel) -> std::optional<std::string> {
    const std::string scenes = "scenes/";
    // This test must come before the prefix test below, which the same path would also pass; the
    // list would then lack the scenes in memory.
    if (rel == "scenes/scenes.json") {
      auto text = readFile(kDir + "/scenes.json");
      if (!text) return std::nullopt;
      nlohmann::json list = nlohmann::json::parse(*text);
      // Numbering goes on from the folder's count: with three scenes listed there, the first added
      // one gets index 3.
      int next = static_cast<int>(list["scenes"].size());
      for (const auto& name : memoryOrder_)
        list["scenes"].push_back({{"index", next++}, {"name", name}, {"file", name + ".json"}});
      return list.dump();
    }
    if (rel.rfind(scenes, 0) == 0) {
      const std::string file = rel.substr(scenes.size());
      // Memory is searched first, so an added scene hides a file of the same name in the folder.
      if (auto it = memoryScenes_.find(file); it != memoryScenes_.end()) return it->second;
      return readFile(kDir + "/" + file);
    }
    return readFile(kDir + "/" + rel);
  };
  return s;
}

void Play::start(const std::string& scene, double dt) {
  auto loaded = engine::SceneCatalogue::load(source(), registry);
  if (auto* e = std::get_if<engine::ContentError>(&loaded)) throw std::runtime_error(e->message);
  catalogue_ = std::make_unique<engine::SceneCatalogue>(std::move(std::get<engine::SceneCatalogue>(loaded)));
  headless::SimOptions options;
  options.start = scene;
  options.seed = seed;
  options.printWarnings = false;
  sim_ = std::make_unique<headless::Simulator>(*catalogue_, registry, game::Settings{}, options);
  sim_->setDt(dt);
  sim_->frames(1);
  // Entering a scene may fail without an exception, so the name is compared after the first frame.
  if (!world().currentScene() || world().currentScene()->name != scene)
    throw std::runtime_error("scene " + scene + " did not load");
}

engine::GameObject& Play::obj(const std::string& name, int nth) {
  if (auto* o = sim_->byName(name, nth)) return *o;
  throw std::runtime_error("no object named " + name);
}

int Play::count(const std::string& name) {
  int n = 0;
  for (auto* o : world().objects()) n += o->name() == name ? 1 : 0;
  return n;
}

std::vector<engine::Event> Play::events(const std::string& type) const { return sim_->events().ofType(type); }

}  // namespace playtest
