/*
 * Builds a small game in memory and runs it frame by frame against an ad service of the test's
 * choice. Scenes are collected first, then turned into a content source, loaded as a catalogue and
 * handed to a world, so they must be added before the game is started. From then on, time moves
 * only when a test steps the world, in frames of 1/64 s. Tests read the outcome from the recorded
 * log, events and service calls.
 */
#include "ads_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ads/ad_requests.h"
#include "ads/register_ads.h"
#include "game_settings/settings_service.h"

namespace adstest {

std::string sceneText(const std::vector<std::vector<std::string>>& objects) {
  nlohmann::json scene;
  scene["objects"] = nlohmann::json::array();
  int i = 0;
  for (const auto& classes : objects) {
    nlohmann::json o;
    // Names run obj0, obj1 and so on in list order, so a test can look up the first object as
    // obj0.
    o["name"] = "obj" + std::to_string(i++);
    o["behaviours"] = nlohmann::json::array();
    for (const auto& c : classes) o["behaviours"].push_back({{"class", c}});
    scene["objects"].push_back(o);
  }
  return scene.dump();
}

void ScriptedAds::initialize(const std::string& gameId, bool testMode) {
  calls.push_back("initialize " + gameId + (testMode ? " true" : " false"));
}

bool ScriptedAds::isReady(const std::string& placement) {
  calls.push_back("ready " + placement);
  readyTimes.push_back(clock);
  // Counted before the comparison, so the first query is number 1. With readyFromQuery at 4, three
  // queries give false and the fourth and later ones give true.
  ++queries_;
  return readyFromQuery && queries_ >= *readyFromQuery;
}

std::optional<game::AdContent> ScriptedAds::placementContent(const std::string& placement) {
  calls.push_back("content " + placement);
  if (!content) return std::nullopt;
  return game::AdContent{*content, placement};
}

void ScriptedAds::show(const game::AdContent& shown) { calls.push_back("show " + shown.placement); }

engine::ContentSource memorySource(const std::vector<std::pair<std::string, std::string>>& scenes) {
  // Shared ownership lets the read function below keep the files after this function returns, and
  // lets copies of the source use the same map.
  auto files = std::make_shared<std::map<std::string, std::string>>();
  nlohmann::json list;
  list["scenes"] = nlohmann::json::array();
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    list["scenes"].push_back({{"index", i}, {"name", scenes[i].first}, {"file", scenes[i].first + ".json"}});
    (*files)["scenes/" + scenes[i].first + ".json"] = scenes[i].second;
  }
  (*files)["scenes/scenes.json"] = list.dump();
  engine::ContentSource s;
  s.displayPrefix = "content/";
  s.read = [files](const std::string& rel) -> std::optional<std::string> {
    auto it = files->find(rel);
    if (it == files->end()) return std::nullopt;
    return it->second;
  };
  return s;
}

// Without a service from the test, ads_ refers to the headlessAds member itself, so a test may
// assign a new value to that member before starting and the game will use it.
AdsGame::AdsGame(game::AdService* ads) : ads_(ads ? *ads : headlessAds) {
  game::registerAds(registry);
  // Puts the static ad count back to 0, so one test does not inherit another's. A test that wants
  // another count must set it after constructing the game.
  registry.resetProgramState();
}

void AdsGame::addScene(const std::string& name, const std::string& text) {
  sceneNames_.push_back(name);
  files_[name] = text;
}

void AdsGame::start(const std::string& first) {
  std::vector<std::pair<std::string, std::string>> scenes;
  // sceneNames_ keeps the order of adding, which decides the build indices; the map alone would
  // give them in alphabetical order.
  for (const auto& n : sceneNames_) scenes.emplace_back(n, files_[n]);
  auto loaded = engine::SceneCatalogue::load(memorySource(scenes), registry);
  // FAIL returns from this function only, so after a content error there is no world and the test
  // body still goes on.
  if (auto* e = std::get_if<engine::ContentError>(&loaded)) FAIL() << e->message;
  catalogue_ = std::make_unique<engine::SceneCatalogue>(std::move(std::get<engine::SceneCatalogue>(loaded)));
  engine::GameServices gameServices;
  game::offerSettings(gameServices, settings);
  game::offerAds(gameServices, ads_);
  world_ = std::make_unique<engine::World>(
      *catalogue_, engine::Services{audio_, prefs_, links_, log_, diag_, random_, events, std::move(gameServices)});
  load(first);
}

void AdsGame::load(const std::string& name) {
  world_->loadScene(name);
  world_->step(kDt);
}

void AdsGame::frames(int n) {
  for (int i = 0; i < n; ++i) world_->step(kDt);
}

void AdsGame::seconds(double s) {
  // The small allowance keeps a rounding error in the clock from adding a frame: half a second is
  // 32 frames, not 33.
  const double end = world_->time() + s - 1e-9;
  while (world_->time() < end) world_->step(kDt);
}

engine::GameObject* AdsGame::obj(const std::string& name) {
  for (auto* o : world_->objects())
    if (o->name() == name) return o;
  return nullptr;
}

std::vector<engine::Event> AdsGame::adEvents(const std::string& action) const {
  std::vector<engine::Event> out;
  for (const auto& e : events.ofType("ad"))
    if (e.fields.value("action", "") == action) out.push_back(e);
  return out;
}

}  // namespace adstest
