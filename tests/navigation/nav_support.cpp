/*
 * Drives a simulated game for the tests: pointer helpers feed it presses and run the frames that
 * handle them, and the query helpers read back its event log. Both kinds of game end in build(),
 * which makes the simulator and runs one frame, so a test starts with its first scene loaded.
 * RealGame draws on content that is loaded once and shared, while SmallGame assembles its scenes
 * in memory and owns its registry and catalogue. Broken content or a missing object throws, which
 * ends the test at that point.
 */
#include "nav_support.h"

#include <nlohmann/json.hpp>

#include "apps/common/game_setup.h"
#include "engine/game_object.h"
#include "engine/language.h"
#include "navigation/gate_question.h"
#include "navigation/register_navigation.h"
#include "sound/register_sound.h"

namespace navtest {

// `nth` counts from 0, so 1 asks for the second object of that name. A reference cannot be empty,
// so a miss is recorded as a failure and then thrown.
engine::GameObject& Game::obj(const std::string& name, int nth) {
  engine::GameObject* o = sim_->byName(name, nth);
  if (!o) {
    ADD_FAILURE() << "no object named " << name;
    throw std::runtime_error("no object named " + name);
  }
  return *o;
}

// Asks for activity in the hierarchy: an object that is itself active but sits in a hidden panel
// is passed over.
engine::GameObject* Game::activeObj(const std::string& name) {
  for (engine::GameObject* o : world().objects())
    if (o->name() == name && o->activeInHierarchy()) return o;
  return nullptr;
}

// Aims at the object's position, without its collider's offset. The pointer stays down afterwards
// until something releases it.
double Game::press(engine::GameObject& o) {
  const engine::Vec3 p = o.position();
  sim_->press({p.x, p.y});
  sim_->frames(1);
  return now();
}

// Moves the clock on by two frames, which tests that measure short times have to count in.
double Game::tap(engine::GameObject& o) {
  press(o);
  sim_->release();
  sim_->frames(1);
  return now();
}

void Game::releaseAt(engine::Vec2 at) {
  sim_->move(at);
  sim_->release();
  sim_->frames(1);
}

// Read from the log at each call, with the start scene as the first entry.
std::vector<SceneEntry> Game::scenesEntered() const {
  std::vector<SceneEntry> out;
  for (const auto& e : sim_->events().ofType("scene"))
    out.push_back({e.fields["name"].get<std::string>(), e.fields["index"].get<int>(), e.time});
  return out;
}

std::vector<engine::Event> Game::events(const std::string& type) const { return sim_->events().ofType(type); }

std::string Game::currentScene() const {
  const auto entered = scenesEntered();
  return entered.empty() ? std::string() : entered.back().name;
}

// The settings are taken by value, so each game has its own copy and a test may reuse or change
// its override between games.
void Game::build(const engine::SceneCatalogue& catalogue, const engine::Registry& registry, game::Settings settings,
                 headless::SimOptions options) {
  options.printWarnings = false;
  sim_ = std::make_unique<headless::Simulator>(catalogue, registry, std::move(settings), std::move(options));
  sim_->frames(1);  // the start scene loads in the first frame
}

// Searches one child's whole subtree before the next sibling. `root` itself is not compared, and
// inactive objects are found too.
engine::GameObject* below(engine::GameObject& root, const std::string& name) {
  for (engine::GameObject* c : root.children()) {
    if (c->name() == name) return c;
    if (engine::GameObject* found = below(*c, name)) return found;
  }
  return nullptr;
}

// The panel has to be open, since the taps go through the pointer. For the answer "407" it taps
// key_4, key_0 and key_7. A failed assertion leaves only this function, not the calling test.
void typeAnswer(Game& g, engine::GameObject& panel) {
  auto* question = panel.behaviour<game::GateQuestion>();
  ASSERT_NE(question, nullptr) << panel.name() << " asks no keypad question";
  for (char digit : question->answer()) {
    engine::GameObject* key = below(panel, std::string("key_") + digit);
    ASSERT_NE(key, nullptr) << "no key for " << digit;
    g.tap(*key);
  }
}

// ---------------------------------------------------------------- the real game

namespace {
struct RealContent {
  engine::Registry registry;
  std::unique_ptr<engine::SceneCatalogue> catalogue;
  game::Settings settings;
  RealContent() {
    // Comes first because the content is loaded against the filled registry.
    game::registerGame(registry);
    const std::string dir = game::findContentDir({});
    auto loaded = game::loadGameContent(dir, registry);
    if (auto* e = std::get_if<std::string>(&loaded)) throw std::runtime_error(*e);
    catalogue = std::make_unique<engine::SceneCatalogue>(std::move(std::get<engine::SceneCatalogue>(loaded)));
    auto s = game::loadGameSettings({}, dir);
    if (auto* e = std::get_if<std::string>(&s)) throw std::runtime_error(*e);
    settings = std::get<game::Settings>(s);
  }
};
const RealContent& realContent() {
  // Built at the first call and kept to the end of the program. If loading throws, nothing is kept
  // and the next call tries again.
  static const RealContent content;
  return content;
}
}  // namespace

const engine::Registry& RealGame::registry() { return realContent().registry; }
const engine::SceneCatalogue& RealGame::catalogue() { return *realContent().catalogue; }
const game::Settings& RealGame::settings() { return realContent().settings; }

RealGame::RealGame(const std::string& start, game::Settings* settingsOverride, std::uint64_t seed) {
  headless::SimOptions options;
  options.start = start;
  options.seed = seed;
  build(catalogue(), registry(), settingsOverride ? *settingsOverride : settings(), options);
}

RealGame::RealGame(headless::SimOptions options) {
  // Replaces any languages the caller has put into the options.
  options.languages = engine::contentLanguages(game::findContentDir({}));
  build(catalogue(), registry(), settings(), std::move(options));
}

// ---------------------------------------------------------------- small scenes

SmallGame::SmallGame(const std::vector<std::pair<std::string, std::string>>& scenes,
                     const std::map<std::string, std::string>& filesIn, const std::string& start) {
  game::registerNavigation(registry_);
  game::registerSound(registry_);
  // Shared with the reader below, which keeps the files alive for as long as the content source or
  // a copy of it exists.
  auto files = std::make_shared<std::map<std::string, std::string>>(filesIn);
  nlohmann::json list;
  list["scenes"] = nlohmann::json::array();
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    const auto& [name, text] = scenes[i];
    // The list names files relative to the scenes folder: a first scene "A" is listed with index 0
    // and "A.json", while its text is stored under "scenes/A.json". A scene replaces a passed-in
    // file of the same path.
    list["scenes"].push_back({{"index", i}, {"name", name}, {"file", name + ".json"}});
    (*files)["scenes/" + name + ".json"] = text;
  }
  (*files)["scenes/scenes.json"] = list.dump();
  engine::ContentSource source;
  source.displayPrefix = "test/";
  source.read = [files](const std::string& rel) -> std::optional<std::string> {
    auto it = files->find(rel);
    // An absent file gives nullopt, which keeps it apart from a file that is present but empty.
    if (it == files->end()) return std::nullopt;
    return it->second;
  };
  auto loaded = engine::SceneCatalogue::load(source, registry_);
  if (auto* e = std::get_if<engine::ContentError>(&loaded)) {
    ADD_FAILURE() << e->message;
    throw std::runtime_error(e->message);
  }
  catalogue_ = std::make_unique<engine::SceneCatalogue>(std::move(std::get<engine::SceneCatalogue>(loaded)));
  headless::SimOptions options;
  // Without a start name the first scene is used, so the list must then hold at least one.
  options.start = start.empty() ? scenes.front().first : start;
  build(*catalogue_, registry_, game::Settings{}, options);
}

}  // namespace navtest
